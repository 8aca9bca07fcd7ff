// make_wait_avi FILE: writes the wait window's animation "wait.avi".
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/make_pictures/wait_animation.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_wait_avi FILE\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << WaitAnimationBytes();
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_wait_avi: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
