// The reader of the stored block of a refresh schedule's views.
#include "db/clientserver/CMatViewPlanificationImpl.h"

#include "db/clientserver/CMaxFoncSupported.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

bool CMatViewPlanificationImpl::DeserialiseFileSystemTable(const void* p, unsigned int n) {
  if (p == nullptr || n < 5) return false;
  CVJBuffer cl;
  cl.Set(p, n);
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 ab[4];
  if (!cl.Get(ab, 4)) return false;
  const u32 nVues = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
                    static_cast<u32>(ab[3]) << 24;
  // Each view takes at least its terminator.
  if (nVues > cl.dwGetReste()) return false;
  const CMaxFoncSupported clNiveau(CMaxFoncSupported::kNIVEAU_COMPLET);
  std::vector<std::wstring> tab;
  for (u32 i = 0; i < nVues; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(&clNiveau, &cl, &s)) return false;
    tab.push_back(std::move(s));
  }
  tabViews = std::move(tab);
  return true;
}

}  // namespace vj
