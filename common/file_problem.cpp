/*
 * Turns an errno value into the words a message shows: fixed Chinese phrases for the common
 * causes, the system's message for the rest.
 */
#include "common/file_problem.h"

#include <cerrno>
#include <cstring>

QString fileProblem(int errnum) {
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QString::fromUtf8("没有权限");
    case ENOSPC:
    case EDQUOT:
        return QString::fromUtf8("磁盘空间不足");
    case EROFS:
        return QString::fromUtf8("只读文件系统");
    case ENOENT:
        return QString::fromUtf8("文件不存在");
    case ELOOP:
        // A loop of links reads as the same words that linkProblem gives where a link is refused.
        return linkProblem();
    case EISDIR:
        return QString::fromUtf8("是文件夹");
    case ENOTDIR:
        return QString::fromUtf8("不是文件夹");
    default:
        break;
    }
    char buffer[256] = {};
    // The GNU form returns the text, which need not lie in the buffer.
    return QString::fromLocal8Bit(strerror_r(errnum, buffer, sizeof buffer));
}

QString linkProblem() {
    return QString::fromUtf8("是链接");
}
