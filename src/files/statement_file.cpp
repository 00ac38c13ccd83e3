#include "files/statement_file.h"

#include "files/statement_splitter.h"

namespace kovran {

std::string TStatementFile::ReadLine() {
  if (!ReadyToRead()) return {};
  // The splitter reaches the protected buffer through this view of the file.
  struct Source {
    TStatementFile& file;
    std::string_view Buffered() { return file.Buffered(); }
    void Consume(std::size_t n) { file.Consume(n); }
    bool Failed() const { return file.Failed(); }
    void SetAtEnd(bool atEnd) { file.SetAtEnd(atEnd); }
  } source{*this};
  return SplitStatement(source);
}

}  // namespace kovran
