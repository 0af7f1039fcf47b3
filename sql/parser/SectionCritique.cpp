/*
 * Holds the process's one parse mutex behind a file-local pointer, which callers fetch and lock
 * themselves.
 */
#include "sql/parser/SectionCritique.h"

namespace vj {

namespace {

std::recursive_mutex* gpmtxParse = nullptr;

}  // namespace

void SectionCritique_Init() {
  std::recursive_mutex* pAncien = gpmtxParse;
  // If this allocation throws, the earlier mutex stays in place.
  gpmtxParse = new std::recursive_mutex();
  delete pAncien;
}

void SectionCritique_Term() {
  delete gpmtxParse;
  gpmtxParse = nullptr;
}

std::recursive_mutex* SectionCritique_pGet() { return gpmtxParse; }

}  // namespace vj
