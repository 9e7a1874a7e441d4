// A Files whose primitives are another Files' own, for tests that watch the
// rules at work over the real primitives: a derived class overrides the
// primitives it watches and passes each call on.
#ifndef TESTS_SUPPORT_PASS_THROUGH_FILES_H_
#define TESTS_SUPPORT_PASS_THROUGH_FILES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

class PassThroughFiles : public Files {
 public:
  explicit PassThroughFiles(std::unique_ptr<Files> real) : real_(std::move(real)) {}

 protected:
  FileFault ReadWhole(const std::string& name, std::size_t limit, std::string* content,
                      FileIdentity* identity, std::string* reason) override {
    return real_->ReadWhole(name, limit, content, identity, reason);
  }
  std::vector<std::string> FolderNames() override { return real_->FolderNames(); }
  FileFault OpenOutput(const std::string& name, bool make, OpenedOutput* opened,
                       std::string* reason) override {
    return real_->OpenOutput(name, make, opened, reason);
  }
  bool Hold(OpenedOutput* opened) override { return real_->Hold(opened); }
  bool StillNamed(const std::string& name, const FileIdentity& identity) override {
    return real_->StillNamed(name, identity);
  }
  bool Empty(const std::string& name, OpenedOutput* opened, std::string* reason) override {
    return real_->Empty(name, opened, reason);
  }
  void Discard(const std::string& name, OpenedOutput* opened) override {
    real_->Discard(name, opened);
  }
  bool Rename(const std::string& from, OpenedOutput* source, const std::string& to,
              OutputFile* target, std::string* reason) override {
    return real_->Rename(from, source, to, target, reason);
  }
  FileFault NeverSettled() const override { return real_->NeverSettled(); }

 private:
  std::unique_ptr<Files> real_;
};

#endif  // TESTS_SUPPORT_PASS_THROUGH_FILES_H_
