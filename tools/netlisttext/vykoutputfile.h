#ifndef VYK_NETLISTTEXT_OUTPUTFILE_H
#define VYK_NETLISTTEXT_OUTPUTFILE_H

#include <cstddef>
#include <functional>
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
// - anything else (a folder, a block device, a socket) is refused;
// - an existing file, FIFO or device that the user could not open for
//   writing (write-protected, or another user's) is refused, not replaced,
//   as a compiler refuses it: whether the folder may be written does not
//   decide. Root, who may open any file for writing, may replace it.
// Every write and the close are checked; errors read "cannot write 'PATH':
// <reason>" or "cannot create a temporary file next to 'PATH': <reason>".
class Vyk_OutputFile {
public:
    // Takes one piece of the text; false once writing failed.
    typedef std::function<bool(const char* data, size_t size)> Sink;
    // Makes the text through the sink, piece by piece; false (with the
    // reason in *error) to give up.
    typedef std::function<bool(const Sink& sink, std::string* error)> Producer;

    static bool Save(const std::string& text, const std::string& path, std::string* error);
    // The same for a text made while it is written: a regular file takes the
    // pieces as they come (its temporary file goes if the producer gives
    // up), so a large text is never held whole; a FIFO or a device is still
    // written only once the whole text is made. When the producer gives up,
    // *error is its reason.
    static bool Save(const Producer& produce, const std::string& path, std::string* error);
    // What Save refuses before it writes: a loop of links, a path of a
    // kind it does not write, an existing file the user could not open for
    // writing; with the error Save would give. Whether a new file can be
    // made in its folder is found only by writing it.
    static bool Check(const std::string& path, std::string* error);
    // All of text to an open descriptor (short writes and interruptions
    // retried). False with errno set on the first failed write.
    static bool WriteAll(int fd, const std::string& text);
};

#endif
