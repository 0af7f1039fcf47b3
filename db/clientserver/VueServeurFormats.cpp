/*
 * Decodes what a server sends about a view it builds: the parts of the creation and execution
 * replies, the pushed pages and the memo blocks that come ahead of them. Small readers check the
 * widths and fill a local or the caller's structure; xbLitPage joins them, taking the header part
 * first, then feeding the lines one by one to the destination. The peer's announced functions
 * choose between layouts, so the same peer must be given throughout a view. Pointers handed out
 * lie in the caller's data.
 */
#include "db/clientserver/VueServeurFormats.h"

#include <cstring>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/items/CRecord.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::vueserveur {

namespace {

constexpr u32 kVSF_PARTIE_LIGNES = 0;
constexpr u32 kVSF_PARTIE_ENTETE = 1;

// A null peer counts as announcing nothing, which selects the old forms.
bool VSF_bFonc(const IFoncSupported* pi, int n) { return pi != nullptr && pi->bIsFoncSupported(n); }

u32 VSF_n32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

}  // namespace

bool bLitRoutage(CVJBuffer* p, STRoutage* pst) {
  if (p == nullptr || p->dwGetReste() < kTAILLE_ROUTAGE) return false;
  const u64 nDebut = p->dwGetOffset();
  u64 nOffset = 0;
  u32 nTaille = 0;
  *p >> nOffset >> nTaille;
  // The 12 bytes are already consumed here, so a refusal has to put the cursor back.
  if (nTaille > trame::kTAILLE_MAX) {
    p->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    return false;
  }
  pst->llOffset = static_cast<i64>(nOffset);
  pst->nTaille = nTaille;
  return true;
}

bool bLitEtatApresCreation(CVJBuffer* p, const IFoncSupported* piPeer, STEtatApresCreation* pst) {
  if (p == nullptr) return false;
  const u64 nDebut = p->dwGetOffset();
  // Every refusal after the first read goes through this, so the caller finds the cursor where it
  // was; st stays local until the whole form is read.
  const auto Refuse = [p, nDebut] {
    p->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    return false;
  };
  STEtatApresCreation st;
  if (p->dwGetReste() < 6) return Refuse();
  u8 byOrdre = 0;
  *p >> st.nSens >> byOrdre >> st.byCle;
  st.bOrdreTri = (byOrdre & 1) != 0;
  // The list's string form follows the peer's Unicode function.
  if (st.byCle != kCLE_AUCUNE && !CSerialiseClientServeur::bGetSimpleString(piPeer, p, &st.sTri)) return Refuse();
  if (p->dwGetReste() < 8) return Refuse();
  *p >> st.nIdServeur >> st.nCharset;
  // The string exists only for such a peer; bSQL lets the caller tell an absent text from an empty
  // one.
  if (VSF_bFonc(piPeer, kFONC_SQL_VUE)) {
    if (!CSerialiseClientServeur::bGetSimpleString(piPeer, p, &st.sSQL)) return Refuse();
    st.bSQL = true;
  }
  *pst = std::move(st);
  return true;
}

CTableDesc* pclLitDescriptionSource(CVJBuffer* p, const IFoncSupported* piPeer) {
  if (p == nullptr) return nullptr;
  const u64 nDebut = p->dwGetOffset();
  CObjetLu cl = CSerialiseClientServeur::pclDeserializeObjectCS(p, piPeer, 0, nullptr);
  CTableDesc* pcl = cl.pclTakeTableDesc();
  // Null stands for a failed read as well as for an object that is no table description.
  if (pcl == nullptr) p->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
  return pcl;
}

bool bLitExecution(CVJBuffer* p, STExecution* pst) {
  if (p == nullptr || p->dwGetReste() < 2) return false;
  u8 byInverse = 0;
  u8 byOrdre = 0;
  *p >> byInverse >> byOrdre;
  pst->bInverse = byInverse != 0;
  pst->bOrdreTri = (byOrdre & 1) != 0;
  return true;
}

bool bLitEntetePage(CVJBuffer* p, STEntetePage* pst) {
  if (p == nullptr || p->dwGetReste() < kTAILLE_ENTETE_PAGE) return false;
  STEntetePage st;
  u8 byDerniere = 0;
  *p >> st.nLignes >> byDerniere >> st.nPage >> st.byGeneration;
  st.bDerniere = byDerniere != 0;
  *pst = st;
  return true;
}

bool bLitEnveloppePage(const u8* pby, std::size_t n, u32* pnIdVue, const u8** ppbyCorps, std::size_t* pnCorps) {
  if (pby == nullptr || n < kTAILLE_ENVELOPPE_PAGE) return false;
  const u32 nCorps = VSF_n32(pby + 4);
  // Subtracting from n, already known to be at least 8, avoids a sum that could wrap. With n = 20
  // a body of 12 passes and 13 is refused; bytes after the body are tolerated.
  if (nCorps > n - kTAILLE_ENVELOPPE_PAGE) return false;
  *pnIdVue = VSF_n32(pby);
  *ppbyCorps = pby + kTAILLE_ENVELOPPE_PAGE;
  *pnCorps = nCorps;
  return true;
}

bool bLitNumeroPage(const u8* pbyCorps, std::size_t nCorps, u32* pnPage, u8* pbyGeneration) {
  CVJBuffer clEntete;
  if (!CCorpsClientServeur::s_bLitPartie(pbyCorps, nCorps, kVSF_PARTIE_ENTETE, &clEntete)) return false;
  // The fields are picked by offset below, without the cursor, so the whole 14 bytes must be there
  // first.
  if (clEntete.dwGetSize() < kTAILLE_ENTETE_PAGE) return false;
  const u8* p = clEntete.pGetBuffer();
  *pnPage = VSF_n32(p + kOFFSET_PAGE_NUMERO);
  *pbyGeneration = p[kOFFSET_PAGE_GENERATION];
  return true;
}

namespace {

// Written without nOffset + nBloc, which could wrap in 32 bits; the first test keeps the
// subtraction from going below zero. For a total of 100 at offset 90, 10 bytes pass and 11 don't.
bool VSF_bBlocDansMemo(const STAppelMemo& st) { return st.nOffset <= st.nTotal && st.nBloc <= st.nTotal - st.nOffset; }

// The first 16 bytes of a memo call (its 20 bytes checked): view, row, memo, total.
STAppelMemo VSF_stDebutAppelMemo(const u8* pby) {
  STAppelMemo st;
  st.nIdVue = VSF_n32(pby);
  st.nLigne = VSF_n32(pby + 4);
  st.nMemo = VSF_n32(pby + 8);
  st.nTotal = VSF_n32(pby + 12);
  return st;
}

}  // namespace

bool bLitAppelMemo(const u8* pby, std::size_t n, STAppelMemo* pst) {
  if (pby == nullptr || n < 20) return false;
  STAppelMemo st = VSF_stDebutAppelMemo(pby);
  st.nBloc = VSF_n32(pby + 16);
  // The block must fit the received data here and the memo's size below. With n = 50 and a block
  // of 10, the description takes the 20 bytes from offset 30.
  if (st.nBloc > n - 20) return false;
  st.pbyBloc = pby + 20;
  if (!VSF_bBlocDansMemo(st)) return false;
  st.pbyDescription = pby + 20 + st.nBloc;
  st.nDescription = n - 20 - st.nBloc;
  CVJBuffer cl;
  // cl serves only to prove that part 0 can be found; the caller gets the raw message.
  if (!CCorpsClientServeur::s_bLitPartie(st.pbyDescription, st.nDescription, 0, &cl)) return false;
  *pst = st;
  return true;
}

bool bLitAppelBlocMemo(const u8* pby, std::size_t n, STAppelMemo* pst) {
  if (pby == nullptr || n < 20) return false;
  STAppelMemo st = VSF_stDebutAppelMemo(pby);
  st.nOffset = VSF_n32(pby + 16);
  st.pbyBloc = pby + 20;
  // Capped before the cast, since a length of exactly 2^32 would otherwise turn into 0 and pass as
  // an empty block.
  st.nBloc = static_cast<u32>(n - 20 > 0xFFFFFFFFu ? 0xFFFFFFFFu : n - 20);
  if (!VSF_bBlocDansMemo(st)) return false;
  *pst = st;
  return true;
}

bool xbLitPage(const u8* pbyCorps, std::size_t nCorps, const IFoncSupported* piPeer, CRecord* pclPage,
               IDestinationPage* piDestination, STEntetePage* pstEntete) {
  CVJBuffer clEntete;
  CVJBuffer clLignes;
  STEntetePage st;
  if (!CCorpsClientServeur::s_bLitPartie(pbyCorps, nCorps, kVSF_PARTIE_ENTETE, &clEntete) ||
      !bLitEntetePage(&clEntete, &st) ||
      !CCorpsClientServeur::s_bLitPartie(pbyCorps, nCorps, kVSF_PARTIE_LIGNES, &clLignes))
    return false;
  *pstEntete = st;
  const bool bNouvelle = VSF_bFonc(piPeer, kFONC_PAGE_NOUVELLE) || VSF_bFonc(piPeer, kFONC_MEMOS_PAGE);
  const u32 nOptionMemos = VSF_bFonc(piPeer, kFONC_MEMOS_PAGE) ? kOPT_LIGNE_MEMOS : 0;
  // A stop between lines still returns true. An inflated line count can't run on, because each
  // line needs at least one byte and the checks below fail once the part is used up.
  for (u64 k = 0; k < st.nLignes && !piDestination->vbArret(); ++k) {
    CRecord* pcl = pclPage;
    u8 bySaute = 0;
    if (bNouvelle) {
      if (clLignes.dwGetReste() < 5) return false;
      u32 nId = 0;
      clLignes >> nId >> bySaute;
      // Only the new form carries a line id, so only there can a prepared record be found. It is
      // read without kOPT_LIGNE_PAGE, unlike the page's record.
      CRecord* pclMemo = piDestination->vpclGetLigneMemo(nId);
      const bool bLu = pclMemo != nullptr
                           ? pclMemo->bDeserializeCS(&clLignes, piPeer, nOptionMemos, nullptr)
                           : pclPage->bDeserializeCS(&clLignes, piPeer, kOPT_LIGNE_PAGE | nOptionMemos, nullptr);
      if (!bLu) return false;
      if (pclMemo != nullptr) pcl = pclMemo;
    } else {
      if (clLignes.dwGetReste() < 1) return false;
      clLignes >> bySaute;
      if (!pclPage->bDeserialize(&clLignes, 0)) return false;
    }
    // pclPage is reused for the next line, so the destination must take what it needs from it
    // during this call.
    piDestination->vxAjouteLigne(pcl);
  }
  return true;
}

}  // namespace vj::vueserveur
