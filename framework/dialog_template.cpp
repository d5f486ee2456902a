/*
 * Keeps a process-wide list of dialog template tables and finds a template by id, searching the
 * tables in the order they were added.
 */
#include "dialog_template.h"

#include <vector>

namespace resources {

namespace {

std::vector<std::span<const DialogTemplate>>& AddedDialogs() {
  static std::vector<std::span<const DialogTemplate>> added;
  return added;
}

const DialogTemplate* FindIn(std::span<const DialogTemplate> dialogs, int id) {
  for (const DialogTemplate& dialog : dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

}  // namespace

// Stores only the view, so the templates must outlive every later lookup.
void AddDialogTemplates(std::span<const DialogTemplate> dialogs) { AddedDialogs().push_back(dialogs); }

const DialogTemplate* FindDialogTemplate(int id) {
  for (const std::span<const DialogTemplate> dialogs : AddedDialogs()) {
    if (const DialogTemplate* dialog = FindIn(dialogs, id)) return dialog;
  }
  return nullptr;
}

}  // namespace resources
