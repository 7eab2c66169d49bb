#pragma once
// The file-size limit of the process (ulimit -f): a write beyond it must fail like a write to
// a full disk, with the system's reason ("File too large"), which the program reports, rather
// than end the program without a word.

// Makes writes beyond the limit fail instead of ending the process (on POSIX systems the
// limit otherwise raises SIGXFSZ, whose default action ends the process). The program does
// this once at start.
void IgnoreFileSizeLimitSignal();
