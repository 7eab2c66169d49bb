#include "platform/FileSizeLimit.h"

#include <csignal>

void IgnoreFileSizeLimitSignal()
{
    // Ignored, the signal leaves the write failing with EFBIG. Processes started later (DOSBox)
    // inherit this, as an ignored signal stays ignored across exec: their writes beyond the
    // limit fail the same way.
    std::signal(SIGXFSZ, SIG_IGN);
}
