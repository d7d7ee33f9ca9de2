#ifndef VYK_NETLISTTEXT_OUTPUTFILE_H
#define VYK_NETLISTTEXT_OUTPUTFILE_H

#include <string>

// Writes a whole text where a path points, so that a failure never leaves a
// partial or changed file behind:
// - a regular file, new or existing, is written into a temporary file next
//   to it and renamed onto it once complete; an existing file keeps its
//   mode (and, when allowed, its owner);
// - a symbolic link is followed: what it points at is written that way and
//   the link stays a link;
// - a FIFO or a character device (a terminal, /dev/null) is opened and
//   written in place: there is no file to replace;
// - anything else (a folder, a block device, a socket) is refused.
// Every write and the close are checked; errors read "cannot write 'PATH':
// <reason>" or "cannot create a temporary file next to 'PATH': <reason>".
class Vyk_OutputFile {
public:
    static bool Save(const std::string& text, const std::string& path, std::string* error);
    // All of text to an open descriptor (short writes and interruptions
    // retried). False with errno set on the first failed write.
    static bool WriteAll(int fd, const std::string& text);
};

#endif
