#include "support/FileCopy.h"
ECopyError::ECopyError(const QString& message) : std::runtime_error(message.toStdString()) {}
