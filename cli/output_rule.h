// The rule every output of a run follows before any work starts: it is none of the run's
// inputs (standard input included) and no other output of the run, compared by the file
// itself (device and inode) rather than by spelling, and its folder can be written.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zaf::cli {

// Where a name leads. An existing file: its device and inode. A name not made yet: its
// folder's device and inode and its last part, in lower case on a file system that
// ignores case (where "a.ZAF" and "a.zaf" are one file).
struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // "" for an existing file
  bool operator==(const FileKey&) const = default;
};

enum class CaseRule { of_folder, ignores_case };

// The key of name ("-": standard input's file). False with the system's reason when
// neither the file nor its folder can be found.
bool file_key(const std::string& name, FileKey& key, std::string& reason,
              CaseRule rule = CaseRule::of_folder);

// The key an output is compared by: file_key's, or where its folder is not made yet (a
// folder an output makes as needed), the path it resolves to, links in the folders that
// exist followed.
FileKey output_key(const std::string& name, CaseRule rule = CaseRule::of_folder);

// The key of an open descriptor's file.
bool descriptor_key(int fd, FileKey& key);

// Whether the file system holding the open folder ignores the case of names.
bool folder_ignores_case(int folder_fd);

// The first output that breaks the rule, as "NAME: reason"; "" when every output may be
// written. Inputs "-" stand for standard input; the output "-" (standard output) and
// outputs that are devices or FIFOs may repeat. Outputs in folders not made yet are compared
// by output_key's path.
std::string check_outputs(const std::vector<std::string>& inputs,
                          const std::vector<std::string>& outputs,
                          CaseRule rule = CaseRule::of_folder);

// Whether the output's folder can take a new file: "" when it can, else the reason
// ("Permission denied", "No such file or directory", "Not a directory"). With
// make_folders, missing folders are to be made, so the nearest existing one is asked.
std::string check_output_folder(const std::string& output, bool make_folders = false);

}  // namespace zaf::cli
