// The one writer and the one reader of a stored procedure's parameters and
// reply (ProcedureServeur.h).
#include "db/clientserver/ProcedureServeur.h"

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/errors/CXError.h"

namespace vj::procserveur {

namespace {

// Shifts put the low byte first whatever the byte order of the machine: 258 gives 2, 1, 0, 0.
void PRS_Ajoute32(CVJBuffer* pcl, u32 n) {
  const u8 ab[4] = {static_cast<u8>(n), static_cast<u8>(n >> 8), static_cast<u8>(n >> 16), static_cast<u8>(n >> 24)};
  pcl->Set(ab, 4);
}

}  // namespace

// On false the part is not rolled back: it still holds the count and the parameters written before
// the one that failed.
bool bEcritParametres(const IFoncSupported* piPeer, const std::vector<STParametre>& tab, CVJBuffer* pclPartie) {
  PRS_Ajoute32(pclPartie, static_cast<u32>(tab.size()));
  for (const STParametre& st : tab) {
    const u8 by = st.bValeurSimple ? 1 : 0;
    pclPartie->Set(&by, 1);
    if (!CSerialiseClientServeur::bSerializeCAnyCS(pclPartie, st.clValeur, piPeer, kFLAGS_VALEUR)) return false;
  }
  return true;
}

bool bLitReponse(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nParametres, STReponse* pst) {
  CVJBuffer clPartie;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Bit 0 belongs to the result, so n parameters need n + 1 bits: 7 parameters fit in 1 byte, 8
  // take 2.
  const u32 nOctets = nOctetsPresence(nParametres);
  if (clPartie.dwGetReste() < nOctets) return false;
  std::vector<u8> tabPresence(nOctets);
  if (!clPartie.Get(tabPresence.data(), nOctets)) return false;
  const auto bPresent = [&tabPresence](u64 k) { return (tabPresence[k / 8] >> (k % 8) & 1) != 0; };
  // Built apart and moved to *pst only after the last value has been read, which is what leaves
  // *pst alone on each failure.
  STReponse st;
  try {
    st.bResultat = bPresent(0);
    if (st.bResultat && !CSerialiseClientServeur::bDeserializeCAnyCS(&clPartie, &st.clResultat, piPeer, kFLAGS_VALEUR))
      return false;
    // The values carry no index, so they must be read in bit order or later ones would land on the
    // wrong parameter. A bitmap byte of 5 (bits 0 and 2) means the result, then the new value of
    // parameter 1.
    for (u32 i = 0; i < nParametres; ++i) {
      if (!bPresent(u64{i} + 1)) continue;
      CAny cl;
      if (!CSerialiseClientServeur::bDeserializeCAnyCS(&clPartie, &cl, piPeer, kFLAGS_VALEUR)) return false;
      st.tabNouvelles.emplace_back(i, std::move(cl));
    }
  } catch (const CXError&) {
    return false;  // a damaged value
  }
  *pst = std::move(st);
  return true;
}

std::vector<u8> tabEcritReponse(const IFoncSupported* piPeer, u32 nParametres, const STReponse& st) {
  std::vector<u8> tabPresence(nOctetsPresence(nParametres));
  if (st.bResultat) tabPresence[0] |= 1;
  for (const auto& pr : st.tabNouvelles) {
    const u64 k = u64{pr.first} + 1;
    if (k / 8 < tabPresence.size()) tabPresence[k / 8] |= static_cast<u8>(1u << (k % 8));
  }
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* pcl = clCorps.pclGetBufferPourAjoutPartie();
  pcl->Set(tabPresence.data(), static_cast<unsigned long>(tabPresence.size()));
  if (st.bResultat) CSerialiseClientServeur::bSerializeCAnyCS(pcl, st.clResultat, piPeer, kFLAGS_VALEUR);
  // Written in the order of the vector, while bLitReponse follows the bits upward: tabNouvelles
  // must already be sorted by parameter, without duplicates.
  for (const auto& pr : st.tabNouvelles) CSerialiseClientServeur::bSerializeCAnyCS(pcl, pr.second, piPeer, kFLAGS_VALEUR);
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  const CVJBuffer& cl = clCorps.clGetCorps();
  // The bytes are copied out because the body that holds them ends with this function.
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

}  // namespace vj::procserveur
