#pragma once

#include <QString>

// Why a file or folder could not be read, made or written, in the words a message box shows: short
// Chinese words for the common causes, the system's own text for the rest.
QString fileProblem(int errnum);

// A name that is a symbolic link where a plain file or folder is wanted.
QString linkProblem();
