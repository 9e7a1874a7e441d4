// The files of a directory.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/real_platform.h"

namespace {

// Provisional: standard streams, without the checks of the finished layer.
class StreamOutputFile : public OutputFile {
 public:
  explicit StreamOutputFile(std::ofstream out) : out_(std::move(out)) {}
  bool Write(std::string_view bytes, std::string* err) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) *err = "cannot write";
    return static_cast<bool>(out_);
  }
  bool Close(std::string* err) override {
    out_.close();
    if (!out_) *err = "cannot close";
    return static_cast<bool>(out_);
  }

 private:
  std::ofstream out_;
};

class DirectoryFiles : public Files {
 public:
  explicit DirectoryFiles(std::string directory) : directory_(std::move(directory)) {}
  bool Read(const std::string& name, std::string* content, std::string* err) override {
    std::ifstream in(directory_ + "/" + name, std::ios::binary);
    if (!in) {
      *err = std::strerror(errno);
      return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    *content = all.str();
    return true;
  }
  std::unique_ptr<OutputFile> Create(const std::string& name, std::string* err) override {
    std::ofstream out(directory_ + "/" + name, std::ios::binary | std::ios::trunc);
    if (!out) {
      *err = std::strerror(errno);
      return nullptr;
    }
    return std::make_unique<StreamOutputFile>(std::move(out));
  }

 private:
  std::string directory_;
};

}  // namespace

std::unique_ptr<Files> NewDirectoryFiles(std::string directory) {
  return std::make_unique<DirectoryFiles>(std::move(directory));
}
