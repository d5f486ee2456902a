#pragma once

// How the register reaches the files it imports from: the disk, or in tests
// files that exist only in memory.

#include <memory>
#include <string>

#include "random_access_file.h"

class RegisterFileSystem {
 public:
  virtual ~RegisterFileSystem() = default;
  // Whether `path` names a regular file, one that can be read at any offset
  // (not a pipe, a device or a folder).
  virtual bool IsRegularFile(const std::string& path) const = 0;
  // The file at `path` (UTF-8), or null with the reason in `error`.
  virtual std::unique_ptr<RandomAccessFile> OpenRandomAccess(const std::string& path, std::string& error) const = 0;
};

// The files on the disk.
const RegisterFileSystem& DiskFileSystem();
