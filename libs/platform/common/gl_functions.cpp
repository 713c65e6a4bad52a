/*
 * Fills a table of GL function pointers by looking each name up through a caller-supplied lookup,
 * and lists which entries stayed null. Both functions expand the same VOZIZU_GL_FUNCTIONS list
 * macro, so each entry it names is loaded and checked the same way; missing_gl_functions reports
 * on a table after load_gl_functions has run.
 */
#include "vozizu/platform/gl_api.h"

namespace vozizu::gl {

namespace {

template <typename Function>
void resolve(Function& member, const char* name, const char* alternative, GlSymbolLookup lookup, void* context) {
  void* address = lookup(name, context);
  // The alternative name is tried only when the primary name resolves to null, and only if an
  // alternative is given.
  if (address == nullptr && alternative != nullptr) address = lookup(alternative, context);
  // Object and function pointers share one representation on every platform the program runs on.
  member = reinterpret_cast<Function>(address);
}

}  // namespace

void load_gl_functions(GlFunctions& table, GlSymbolLookup lookup, void* context) {
#define VOZIZU_GL_LOAD(ret, name, params, alternative) resolve(table.name, #name, alternative, lookup, context);
  VOZIZU_GL_FUNCTIONS(VOZIZU_GL_LOAD)
#undef VOZIZU_GL_LOAD
}

// Names come back in the list macro's order; an empty vector means every entry resolved.
std::vector<std::string_view> missing_gl_functions(const GlFunctions& table) {
  std::vector<std::string_view> missing;
#define VOZIZU_GL_CHECK(ret, name, params, alternative) \
  if (table.name == nullptr) missing.emplace_back(#name);
  VOZIZU_GL_FUNCTIONS(VOZIZU_GL_CHECK)
#undef VOZIZU_GL_CHECK
  return missing;
}

}  // namespace vozizu::gl
