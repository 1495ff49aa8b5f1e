// io_floor: the I/O floor of a conversion. Reads INPUT to its end and writes TEXT_BYTES bytes to
// standard output, both in 4096-byte blocks as the converter does, and does nothing else: the
// least a whole process that turns this input into a text of that size must spend. With OUTPUT
// the bytes go to that file, created or emptied, as a conversion into a file writes them.
//
//   io_floor INPUT TEXT_BYTES [OUTPUT]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: io_floor INPUT TEXT_BYTES [OUTPUT]\n");
    return 2;
  }
  const int output = argc == 4 ? open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644) : STDOUT_FILENO;
  if (output < 0) {
    std::perror(argv[3]);
    return 1;
  }
  const int input = open(argv[1], O_RDONLY);
  if (input < 0) {
    std::perror(argv[1]);
    return 1;
  }
  constexpr long kBlock = 4096;
  static char block[kBlock];
  while (read(input, block, kBlock) > 0) {
  }
  close(input);
  for (unsigned long long left = std::strtoull(argv[2], nullptr, 10); left > 0;) {
    const long n = left < kBlock ? static_cast<long>(left) : kBlock;
    if (write(output, block, static_cast<std::size_t>(n)) != n) return 1;
    left -= static_cast<unsigned long long>(n);
  }
  return 0;
}
