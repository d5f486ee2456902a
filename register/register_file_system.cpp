/*
 * Serves the file system interface from the disk by forwarding both calls to free functions,
 * through one shared object without state.
 */
#include "register_file_system.h"

#include "register_files.h"

namespace {

class DiskFiles final : public RegisterFileSystem {
 public:
  // The leading :: reaches the free function; without it this member would call itself without
  // end.
  bool IsRegularFile(const std::string& path) const override { return ::IsRegularFile(path); }
  std::unique_ptr<RandomAccessFile> OpenRandomAccess(const std::string& path, std::string& error) const override {
    return OpenRandomAccessFile(path, error);
  }
};

}  // namespace

const RegisterFileSystem& DiskFileSystem() {
  static const DiskFiles files;
  return files;
}
