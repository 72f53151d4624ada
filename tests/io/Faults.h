// The ways a disk fails, for the tests of every writer: the fault shim (FaultShim.cpp,
// preloaded) that fills a folder's disk after N bytes, makes it read-only or signals the
// process in the middle of a write, and, where the tests run as root, a real small tmpfs.
#pragma once

#include <dirent.h>
#include <dlfcn.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace faults {

// The shim, as the build made it (KELVORIN_FAULT_SHIM).
inline std::string ShimPath() { return KELVORIN_FAULT_SHIM; }

inline bool ShimLoaded() { return dlsym(RTLD_DEFAULT, "kelvorin_fault_shim") != nullptr; }

// The sanitizer's shared runtime this process runs with, if any: it must come first
// among the preloads.
inline std::string SanitizerRuntime() {
    Dl_info info;
    void* init = dlsym(RTLD_DEFAULT, "__asan_init");
    if (!init || !dladdr(init, &info) || !info.dli_fname) return {};
    const std::string file = info.dli_fname;
    return file.find("libasan") != std::string::npos ? file : std::string();
}

// LD_PRELOAD with the shim after what is preloaded already (the sanitizer's runtime
// first), for this process or a program it starts.
inline std::string PreloadWithShim() {
    const char* now = std::getenv("LD_PRELOAD");
    std::string preload = now ? now : "";
    const std::string runtime = SanitizerRuntime();
    if (!runtime.empty() && preload.find(runtime) == std::string::npos)
        preload = preload.empty() ? runtime : runtime + ":" + preload;
    if (preload.find(ShimPath()) != std::string::npos) return preload;
    return preload.empty() ? ShimPath() : preload + ":" + ShimPath();
}

// A test whose own writes must meet the faults: starts itself again with the shim
// preloaded when it is not (run by hand as by CTest, the test is the same).
inline void RequireShim(char** argv) {
    if (ShimLoaded()) return;
    const std::string preload = PreloadWithShim();
    setenv("LD_PRELOAD", preload.c_str(), 1);
    execv("/proc/self/exe", argv);
}

// One fault in one folder while it lives: "full:N", "readonly" or "signal:N:SIG".
class Scope {
public:
    Scope(const std::filesystem::path& folder, const std::string& fault) {
        setenv("KELVORIN_FAULT_DIR", std::filesystem::absolute(folder).c_str(), 1);
        setenv("KELVORIN_FAULT", fault.c_str(), 1);
    }
    ~Scope() {
        unsetenv("KELVORIN_FAULT");
        unsetenv("KELVORIN_FAULT_DIR");
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// A real tmpfs of `bytes` mounted on `folder`, unmounted as it goes; null where the test
// cannot mount (not root, or no right to). ReadOnly makes it a read-only file system,
// with what was written before kept.
class Tmpfs {
public:
    static std::unique_ptr<Tmpfs> Mount(const std::filesystem::path& folder, std::size_t bytes) {
        if (::geteuid() != 0) return nullptr;
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return nullptr;
        return std::unique_ptr<Tmpfs>(new Tmpfs(folder));
    }
    bool ReadOnly() { return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    ~Tmpfs() { ::umount2(folder_.c_str(), MNT_DETACH); }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

private:
    explicit Tmpfs(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

// The temporaries a writer left in a folder and below it (every one should be gone).
inline std::vector<std::string> Leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".part") out.push_back(it->path().string());
    }
    return out;
}

}  // namespace faults
