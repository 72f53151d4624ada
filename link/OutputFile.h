// What the link writes (a recording, a published stream, findings): a file through the
// program's one writer (io/File.h), whole or absent, buffered on the way; or "-",
// standard output, written as it goes.
#pragma once

#include <string>
#include <string_view>

#include "io/File.h"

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

    bool IsOpen() const { return stdout_ || file_.IsOpen(); }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    bool Flush();
    std::string Fail(const std::string& what);

    std::string path_, error_, buffer_;
    io::FileWriter file_;
    bool stdout_ = false;
};

}  // namespace live
