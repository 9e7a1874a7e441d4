// The console on the standard streams of a POSIX system.
#include <unistd.h>

#include "platform/real_platform.h"

namespace {

// Provisional: a pipe console without terminal handling.
class StreamConsole : public Console {
 public:
  StreamConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void Clear() override {}
  void Bell() override { Write("\a"); }
  InputResult ReadLine(std::string* line) override {
    line->clear();
    char c = 0;
    bool any = false;
    while (::read(in_fd_, &c, 1) == 1) {
      any = true;
      if (c == '\n') break;
      line->push_back(c);
    }
    if (!any) return InputResult::kEnd;
    if (!line->empty() && line->back() == '\r') line->pop_back();
    Write(*line);
    Write("\n");
    return InputResult::kLine;
  }
  InputResult Pause(int /*seconds*/) override { return InputResult::kLine; }
  InputResult ShowPicture(const std::vector<std::string>& rows) override {
    for (const std::string& row : rows) {
      Write(row);
      Write("\n");
    }
    return InputResult::kLine;
  }
  int PendingSignal() const override { return 0; }

 private:
  int in_fd_;
  int out_fd_;
};

}  // namespace

std::unique_ptr<Console> NewStreamConsole(int in_fd, int out_fd) {
  return std::make_unique<StreamConsole>(in_fd, out_fd);
}
