#include <cstdio>

int main(int argc, char **argv) {
  std::fputs("brindlemark: not yet usable\n", stderr);
  return 64;
}
