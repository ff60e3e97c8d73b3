// setup_data_compiler <source> <output>: the readable setup data source to the blob that the setup driver reads.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/setup_data/setup_data_source.h"

// Has external linkage so that code in other translation units can reach it; it does not return.
void Panic(const char* message) {
  std::fprintf(stderr, "setup_data_compiler: %s\n", message);
  std::abort();
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: setup_data_compiler <source> <output>\n";
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::cerr << argv[1] << ": cannot read it\n";
    return 1;
  }
  std::stringstream text;
  // An empty source leaves an empty string here, which the parser then refuses for its missing
  // records.
  text << input.rdbuf();

  const setup_data::SourceResult parsed = setup_data::SetupDataSourceParse(text.str());
  for (const setup_data::SourceError& error : parsed.errors) {
    std::cerr << argv[1] << ":" << error.line << ": " << error.message << "\n";
  }
  // The output is opened only after parsing and building succeed, so a faulty source does not
  // truncate an earlier blob.
  if (!parsed.errors.empty()) return 1;

  const Result<std::vector<uint8_t>> blob = CompiledSetupDataBuild(parsed.data);
  if (!blob) {
    std::cerr << argv[1] << ": the tables do not fit the compiled layout\n";
    return 1;
  }
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(blob->data()), static_cast<std::streamsize>(blob->size()));
  // One test covers the open as well, because a stream that failed to open stays failed through
  // the write.
  if (!output) {
    std::cerr << argv[2] << ": cannot write it\n";
    return 1;
  }
  return 0;
}
