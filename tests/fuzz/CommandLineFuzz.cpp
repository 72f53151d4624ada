// Any bytes as the program's command line and a script for the headless runner: the
// options parsed, then (for a headless line) a real run off screen that writes its
// snapshots and dumps. The first line of the input holds the arguments, separated by
// tabs; the rest is the script, saved as input.kvs (name it with --script input.kvs).
//
// A run may write only inside its scratch folder, next to this executable. The kernel's
// Landlock sandbox enforces that from the first input on: writes are allowed there and
// in the folders libFuzzer writes to (the first corpus folder, the artifact folder),
// nowhere else, so a path like ../../x.png or /tmp/x.json fails as "Permission denied"
// and that error path is fuzzed too. Where the kernel has no Landlock, only the options
// are parsed. Not for -fork or -jobs, whose temporary files live elsewhere.
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "qt/CommandLine.h"
#include "qt/Headless.h"

namespace {

namespace fs = std::filesystem;

// Small views draw quickly; the sizes' parsing is fuzzed whatever their area.
constexpr long kMaxPixels = 64 * 64;
// Longer waits and more ticks only draw more of the same frames.
constexpr long kMaxWaitMs = 1000;
constexpr long kMaxTicks = 50;

fs::path scratch;                     // the runs' working folder
std::vector<fs::path> fuzzerFolders;  // where libFuzzer writes: the artifact and first corpus folders
bool sandboxed = false;

long LandlockAbi() { return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION); }

// Writes below `writable` only, for the rest of the process's life.
bool RestrictWritesTo(const std::vector<fs::path>& writable) {
    const long abi = LandlockAbi();
    if (abi < 1) return false;
    landlock_ruleset_attr ruleset{};
    ruleset.handled_access_fs = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                                LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                                LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                                LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2) ruleset.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
    if (abi >= 3) ruleset.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
    const int fd = static_cast<int>(syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0));
    if (fd < 0) return false;
    bool ok = true;
    for (const fs::path& dir : writable) {
        landlock_path_beneath_attr beneath{};
        beneath.allowed_access = ruleset.handled_access_fs;
        beneath.parent_fd = open(dir.c_str(), O_PATH | O_CLOEXEC);
        ok = ok && beneath.parent_fd >= 0 &&
             syscall(SYS_landlock_add_rule, fd, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
        if (beneath.parent_fd >= 0) close(beneath.parent_fd);
    }
    ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, fd, 0) == 0;
    close(fd);
    return ok;
}

std::vector<std::string> Split(std::string_view s, char at) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t k = s.find(at);
        parts.emplace_back(s.substr(0, k));
        if (k == std::string_view::npos) return parts;
        s.remove_prefix(k + 1);
    }
}

long Number(std::string w) {
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
    return std::strtol(w.c_str(), nullptr, 10);
}

// A rough look at the script: true when it could keep the run busy for long (a day's
// wait is a valid line, and it plays a day of frames). The fuzzer looks for faults, not
// for long runs of valid lines.
bool Costly(std::string_view script) {
    for (std::string line : Split(script, '\n')) {
        for (char& c : line)
            if (c == '\t') c = ' ';
        std::vector<std::string> words;
        for (std::string& w : Split(line, ' '))
            if (!w.empty()) words.push_back(std::move(w));
        if (words.empty()) continue;
        const std::string& cmd = words[0];
        if (cmd == "wait" && words.size() > 1 && Number(words[1]) > kMaxWaitMs) return true;
        if (cmd == "tick" && words.size() > 2 && Number(words[2]) > kMaxTicks) return true;
        if (cmd == "resize" && words.size() > 2 && Number(words[1]) * Number(words[2]) > kMaxPixels) return true;
    }
    return false;
}

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        const char c = s[s.size() - tail.size() + k];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != tail[k]) return false;
    }
    return true;
}

}  // namespace

// No leak check, per input or at exit: Mesa keeps one buffer of each context that has
// drawn and unloads itself before the check could name the library it came from.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Before libFuzzer reads its flags: an artifact folder of our own unless one is given,
// and the target's output quiet (the program prints a message for every failing script).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    scratch = self.parent_path() / (self.filename().string() + "-scratch");
    std::vector<char*> args(*argv, *argv + *argc);
    static std::deque<std::string> owned;  // the flags we add or rewrite
    bool haveArtifacts = false, haveCloseMask = false, haveCorpus = false;
    for (int i = 1; i < *argc; ++i) {
        const std::string_view a = (*argv)[i];
        // Made absolute: a crash inside a run finds the working folder moved to the scratch.
        if (a.starts_with("-artifact_prefix=") || a.starts_with("-exact_artifact_path=")) {
            haveArtifacts = true;
            const std::size_t eq = a.find('=');
            const fs::path where = fs::absolute(std::string(a.substr(eq + 1)));
            fuzzerFolders.push_back(where.parent_path());
            // A prefix ends in a slash; absolute() keeps it.
            owned.push_back(std::string(a.substr(0, eq + 1)) + where.string());
            args[i] = owned.back().data();
        } else if (a.starts_with("-close_fd_mask=")) {
            haveCloseMask = true;
        } else if (!a.starts_with("-") && !haveCorpus && fs::is_directory(std::string(a))) {
            haveCorpus = true;  // new inputs go to the first folder only
            fuzzerFolders.push_back(fs::absolute(std::string(a)));
        }
    }
    if (!haveArtifacts) {
        const fs::path folder = self.parent_path() / (self.filename().string() + "-artifacts");
        fs::create_directories(folder);
        fuzzerFolders.push_back(folder);
        owned.push_back("-artifact_prefix=" + folder.string() + "/");
        args.push_back(owned.back().data());
    }
    static char quiet[] = "-close_fd_mask=3";
    if (!haveCloseMask) args.push_back(quiet);
    static std::vector<char*> kept;
    kept = args;
    kept.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = kept.data();
    fs::create_directories(scratch);
    // Said now: from the first input on, the target's output is closed.
    if (LandlockAbi() >= 1) {
        std::fprintf(
            stderr,
            "fuzz_command_line: headless runs may write in %s, libFuzzer in its own folders, nothing else (Landlock)\n",
            scratch.c_str());
    } else {
        std::fprintf(stderr, "fuzz_command_line: no Landlock sandbox here: the options are parsed, nothing is run\n");
    }
    // Mesa would keep compiled shaders in the home folder.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        // Sandboxed at the first input: libFuzzer has opened what it needs by then.
        std::vector<fs::path> writable = fuzzerFolders;
        writable.push_back(scratch);
        sandboxed = RestrictWritesTo(writable);
        return true;
    }();
    (void)ready;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = input.find('\n');
    const std::string_view argLine = input.substr(0, nl);
    const std::string_view script = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

    std::vector<std::string> words;
    if (!argLine.empty()) words = Split(argLine, '\t');
    // An argument ends at its first zero byte, as the operating system passes it.
    for (std::string& w : words) w = w.c_str();
    std::vector<const char*> argv{"kelvorin"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    const CommandLine cl = ParseCommandLine(static_cast<int>(argv.size()), argv.data());

    // What the entry relies on: a message for every bad line, something to run (a script,
    // a recording, a link or a trace) and a size in range for every headless one.
    if ((cl.What == CommandLine::Bad) == cl.Error.empty()) __builtin_trap();
    const bool work = !cl.Script.empty() || !cl.Record.empty() || !cl.Link.empty() || !cl.Replay.empty();
    if (cl.What == CommandLine::Headless &&
        (!work || cl.Width < 1 || cl.Height < 1 || cl.Width > 4096 || cl.Height > 4096))
        __builtin_trap();
    if (!sandboxed || cl.What != CommandLine::Headless) return 0;
    if (static_cast<long>(cl.Width) * cl.Height > kMaxPixels || Costly(script)) return 0;
    // The script is read from the scratch folder only; other names fail to read, except
    // those that would block (a pipe, a terminal), which are not tried.
    if (cl.Script.find('/') != std::string::npos) return 0;

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratch, ec)) fs::remove_all(entry.path(), ec);
    std::ofstream(scratch / "input.kvs", std::ios::binary) << script;
    const fs::path back = fs::current_path();
    fs::current_path(scratch);
    const int exitCode = RunHeadless(cl.Script, cl.Width, cl.Height);
    fs::current_path(back);
    if (exitCode != 0 && exitCode != 1) __builtin_trap();
    // A run writes pictures and dumps only: .png and .json files.
    for (const auto& entry : fs::recursive_directory_iterator(scratch, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "input.kvs") continue;
        if (!entry.is_regular_file() || !(EndsWithNoCase(name, ".png") || EndsWithNoCase(name, ".json")))
            __builtin_trap();
    }
    return 0;
}
