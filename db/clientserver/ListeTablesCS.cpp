#include "db/clientserver/ListeTablesCS.h"

#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj::listetables {

bool bLitListeTables(CVJBuffer* pclPartie, const IFoncSupported* piPeer, std::vector<std::wstring>* ptab) {
  if (pclPartie == nullptr || ptab == nullptr) return false;
  const u64 nDebut = pclPartie->dwGetOffset();
  const auto Refuse = [&] {
    pclPartie->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    return false;
  };
  u32 nNombre = 0;
  if (pclPartie->dwGetReste() < sizeof(nNombre) || !pclPartie->Get(&nNombre, sizeof(nNombre))) return Refuse();
  // Each name takes at least its terminator. The names grow as they are
  // read: a name's string is far larger than its least form, and room made
  // for the count would be sized by bytes that may hold no name.
  if (nNombre > pclPartie->dwGetReste()) return Refuse();
  std::vector<std::wstring> tab;
  for (u32 i = 0; i < nNombre; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(piPeer, pclPartie, &s)) return Refuse();
    tab.push_back(std::move(s));
  }
  *ptab = std::move(tab);
  return true;
}

}  // namespace vj::listetables
