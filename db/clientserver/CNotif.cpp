/*
 * Decodes a server notification into two lists, then applies them to the client's caches. bLit
 * must succeed before Process is called, since a failed read can leave the lists partly filled.
 * Process empties the pages first, then passes each lock state to the record cache of its file.
 */
#include "db/clientserver/CNotif.h"

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

bool CNotif::bLit(const IFoncSupported* piPeer, const u8* pby, std::size_t n) {
  m_tabPages.clear();
  m_tabBlocages.clear();
  // Eight bytes are the two counts, the smallest body possible: no page and no lock state.
  if (pby == nullptr || n < 8) return false;
  CVJBuffer cl;
  cl.Set(pby, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 nPages = 0;
  cl >> nPages;
  // Bounds the count by the bytes left before resize allocates: with 40 bytes left, at most 10
  // pages pass.
  if (nPages > cl.dwGetReste() / 4) return false;
  m_tabPages.resize(nPages);
  for (u32& nId : m_tabPages) cl >> nId;
  if (cl.dwGetReste() < 4) return false;
  u32 nBlocages = 0;
  cl >> nBlocages;
  // A lock state takes at least 16 bytes (its texts one each).
  if (nBlocages > cl.dwGetReste() / 16) return false;
  const bool bDrapeaux = piPeer != nullptr && piPeer->bIsFoncSupported(kFONC_DRAPEAUX_BLOCAGE);
  m_tabBlocages.reserve(nBlocages);
  for (u32 i = 0; i < nBlocages; ++i) {
    STBlocage st;
    if (!CSerialiseClientServeur::bGetSimpleString(piPeer, &cl, &st.sCache)) return false;
    // The fixed fields take 4 + 8 + 1 + 1 = 14 bytes; with one byte for each of the two texts this
    // gives the minimum of 16.
    if (cl.dwGetReste() < 14) return false;
    u8 byFichier = 0;
    cl >> st.nIdAcces >> st.llNumero >> st.byType >> byFichier;
    if (byFichier > 1) return false;
    st.bFichier = byFichier == 1;
    if (!CSerialiseClientServeur::bGetSimpleString(piPeer, &cl, &st.sQui)) return false;
    if (bDrapeaux) {
      if (cl.dwGetReste() < 1) return false;
      cl >> st.byFlags;
      // Flags 3 are followed by a context id, flags 1 are not, and nIdContexte then stays 0.
      if ((st.byFlags & 2) != 0) {
        if (cl.dwGetReste() < 4) return false;
        cl >> st.nIdContexte;
      }
    }
    m_tabBlocages.push_back(std::move(st));
  }
  return cl.dwGetReste() == 0;
}

void CNotif::Process() const {
  for (const u32 nId : m_tabPages) CCacheClient::InvalidatePage(nId);
  for (const STBlocage& st : m_tabBlocages) {
    CCacheEnreg* pcl = CCacheClient::xpclGetCacheEnregAndAddRef(st.sCache.c_str());
    // A file without a record cache here has nothing to update, so its lock state is skipped.
    if (pcl == nullptr) continue;
    try {
      if (st.bFichier)
        pcl->xSetFileLockedServer(st.nIdAcces, st.byType, st.sQui);
      else
        pcl->xSetRecordLockedServer(st.nIdAcces, st.llNumero, st.byType, st.sQui,
                                    static_cast<u8>(st.byFlags | CLockDescQBClient::kFLAG_LECTURE), st.nIdContexte);
    } catch (...) {
      // The reference taken by the lookup is given back on this path too, before the exception
      // goes on.
      CCacheClient::ReleaseCacheEnreg(pcl);
      throw;
    }
    CCacheClient::ReleaseCacheEnreg(pcl);
  }
}

}  // namespace vj
