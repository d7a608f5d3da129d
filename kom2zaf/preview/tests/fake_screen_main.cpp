// kom2zaf over the scripted platform, so that end-to-end tests can see how the program
// drives its preview. The words before "--" script the platform; the arguments after it
// are kom2zaf's own:
//   kom2zaf_fake_screen [key:C[/P]]... [ctrl:held] [nographics] [echo:stdout|echo:stderr]
//                       -- <kom2zaf arguments>
// key:C/P scripts the character C (decimal), waiting after P unanswered polls. The echo
// word writes every platform call, as "[entry]", into that stream as it happens.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kom2zaf/preview/fake_platform.h"

int kom2zaf_main(int argc, char** argv);

int main(int argc, char** argv) {
  std::vector<preview::fake::Key> keys;
  bool graphics = true;
  bool ctrl = false;
  std::FILE* echo = nullptr;
  int first = 1;
  for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
    const char* word = argv[first];
    int ch = 0, polls = 0;
    if (std::sscanf(word, "key:%d/%d", &ch, &polls) >= 1) {
      keys.push_back({ch, polls});
    } else if (std::strcmp(word, "ctrl:held") == 0) {
      ctrl = true;
    } else if (std::strcmp(word, "nographics") == 0) {
      graphics = false;
    } else if (std::strcmp(word, "echo:stdout") == 0) {
      echo = stdout;
    } else if (std::strcmp(word, "echo:stderr") == 0) {
      echo = stderr;
    } else {
      std::fprintf(stderr, "kom2zaf_fake_screen: unknown word %s\n", word);
      return 2;
    }
  }
  if (first == argc) {
    std::fprintf(stderr, "kom2zaf_fake_screen: no -- before kom2zaf's arguments\n");
    return 2;
  }
  preview::fake::reset(graphics);
  preview::fake::script_keys(keys);
  preview::fake::script_ctrl({}, ctrl);
  preview::fake::echo_to(echo);
  argv[first] = argv[0];
  return kom2zaf_main(argc - first, argv + first);
}
