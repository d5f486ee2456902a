/*
 * An empty variable counts as not given, so the platform's folder stands in.
 */
#include "list_register_folder.h"

#include "engine/register_folder_default.h"

std::string ListRegisterFolder(bool& named) {
  std::string folder = RegisterFolderVariable();
  named = !folder.empty();
  return named ? folder : PlatformRegisterFolder();
}
