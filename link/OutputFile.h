// Every file the link writes (a recording, a published stream, findings) goes through
// this one writer, so a file is whole or absent: the bytes go to a private temporary
// beside the target, every write checked, and the temporary takes the target's name only
// at Commit; one never committed (a failure, an exception) is removed. "-" is standard
// output, written as it goes.
#pragma once

#include <string>
#include <string_view>

namespace live {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // not committed: the temporary removed, the target untouched
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::string Open(const std::string& path);  // "" or why ("cannot write 'x.jsonl': No such file or directory")
    bool Write(std::string_view bytes);         // false once a write has failed (Error says why)
    std::string Commit();                       // "" when the file is whole under its name, or why not
    void Abandon();                             // the temporary removed now

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    bool Flush();
    std::string Fail(const std::string& what);

    std::string path_, temp_, error_, buffer_;
    int fd_ = -1;
    bool stdout_ = false;
};

}  // namespace live
