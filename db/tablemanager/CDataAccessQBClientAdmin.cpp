// The table-level administration of a server table through its access:
// reindexing and its progress, automatic indexing, the password, the data
// version, the journal, automatic identifier bounds, the journal history
// of a record, full-text checks and word lists, statuses, and the table's
// properties (see CDataAccessQBClient.h for the forms).
#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/SerialiseurEnregistrement.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/INoeudXML.h"
#include "util/any/CAny.h"
#include "util/crypto/EffaceSecret.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/strings/StringCompare.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/StringLocale.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

// Clears a request body that carried a password or its digest before the
// body is freed, on every road out: its block would keep them in clear.
struct DAQA_CEffaceCorps {
  // A reference, not a copy: the bytes wiped must be those of the very buffer the request was
  // built in. The guard therefore has to be declared after the request that owns the buffer, so
  // that it is destroyed first, while the block is still allocated.
  const CVJBuffer& cl;
  ~DAQA_CEffaceCorps() {
    // The whole capacity is wiped and not just the size in use, since bytes beyond the current end
    // may still hold text written earlier.
    if (cl.pGetBuffer() != nullptr) EffaceSecret(cl.pGetBuffer(), cl.dwGetCapacity());
  }
};


// First argument of each throw raised directly here; the number after it differs from one throw to
// the next and so tells where the error arose.
constexpr unsigned int kDAQA_SOURCE = 95;
constexpr unsigned int kDAQA_AUCUN_ENREG = 70403;
// CAny type codes: the first three go with DAQA_Valeur, the last with DAQA_Texte.
constexpr u16 kDAQA_TYPE_BOOLEEN = 1;
constexpr u16 kDAQA_TYPE_ENTIER = 8;
constexpr u16 kDAQA_TYPE_ENTIER_64 = 9;
constexpr u16 kDAQA_TYPE_TEXTE = 16;
constexpr int kDAQA_LISTE_MAX = 1 << 20;

// Stores a text in the caller's value. A null destination is accepted and ignored, so a property
// can be asked for its success alone. The text passes through c_str(), so it ends at its first
// null character.
void DAQA_Texte(CAny* pcl, const std::wstring& s) {
  if (pcl == nullptr) return;
  const CXYString<wchar_t> sTexte(s.c_str());
  pcl->__SetType(kDAQA_TYPE_TEXTE);
  pcl->pclGetKind()->SetValue(&sTexte);
  pcl->SetFlags(0);
}

// Stores a number of any of the three numeric types from a single u64, whose address is handed to
// the kind set just before. A null destination is ignored, as in DAQA_Texte.
void DAQA_Valeur(CAny* pcl, u16 nType, u64 n) {
  if (pcl == nullptr) return;
  pcl->__SetType(nType);
  pcl->pclGetKind()->SetValue(&n);  // the low bytes, little-endian
  pcl->SetFlags(0);
}

// Part 0 of a reply body; false when the body has none.
bool DAQA_bPartie0(const CVJBuffer& clReponse, CVJBuffer* pclPartie) {
  if (!CCorpsClientServeur::s_bLitPartie(static_cast<const u8*>(clReponse.pGetBuffer()), clReponse.dwGetSize(), 0,
                                         pclPartie))
    return false;
  // Reading has to start at the first byte of the part, wherever the extraction left the position.
  pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

// The remaining size is tested before the read, so a reply that is too short gives false and
// nothing is taken from it. The other readers here build on this test.
bool DAQA_bLit(CVJBuffer* pcl, void* p, u32 n) { return pcl->dwGetReste() >= n && pcl->Get(p, n); }

// Assembles four bytes, lowest first: 10 27 00 00 in hexadecimal gives 10000. Each byte is widened
// to u32 before its shift, because a u8 promotes to a signed int, where a high bit moved into
// position 31 would not fit.
u32 DAQA_n32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

// On failure *pn keeps its former value; callers test the result and throw or return false.
bool DAQA_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (!DAQA_bLit(pcl, ab, 4)) return false;
  *pn = DAQA_n32(ab);
  return true;
}

// The low half comes first: 01 00 00 00 02 00 00 00 gives 0x200000001, or 8589934593. Both halves
// are widened to u64, without which the shift by 32 would be undefined.
bool DAQA_bLit64(CVJBuffer* pcl, u64* pn) {
  u8 ab[8];
  if (!DAQA_bLit(pcl, ab, 8)) return false;
  *pn = static_cast<u64>(DAQA_n32(ab)) | static_cast<u64>(DAQA_n32(ab + 4)) << 32;
  return true;
}

// Sends the request and raises a refusal with the connection's database;
// part 0 of the reply into *pclPartie0 when given (72326 when missing).
u32 DAQA_xRequete(const CNAQBConnection* pclCnx, u32 nRequete, const CQBClient::CChampsRequete& clChamps,
                  const CVJBuffer* pclParties, CVJBuffer* pclPartie0, CVJBuffer* pclCorps = nullptr) {
  // A connection without a usable client is dealt with here, before anything is sent. Just two
  // statuses count as refusals below; any other is returned, which is why callers that answer with
  // a bool compare the result with kSTATUT_SUCCES.
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 300);
  CVJBuffer clLocal;
  // Callers whose reply is decoded by one of the static s_bLit methods pass their own buffer to
  // keep the whole body; for the others the body lasts no longer than this call.
  CVJBuffer& clReponse = pclCorps != nullptr ? *pclCorps : clLocal;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(nRequete, clChamps, pclParties, &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, pclCnx, nStatus);
  // The part is looked for once a refusal has been ruled out, so a refusal with no part in its
  // body is still reported with the server's own error.
  if (pclPartie0 != nullptr && !DAQA_bPartie0(clReponse, pclPartie0)) xThrowError(kDAQA_SOURCE, 30, kQB_ERREUR_GPF);
  return nStatus;
}

// Both kinds of slash are removed, however many there are: "./data//" becomes "./data". One
// character is always kept, so a root "/" stays "/", and an empty text stays empty.
std::wstring DAQA_sSansSeparateurFinal(std::wstring s) {
  while (s.size() > 1 && (s.back() == L'/' || s.back() == L'\\')) s.pop_back();
  return s;
}

}  // namespace

// Short form: the last argument is ignored and the two texts of the full form are sent empty.
void CDataAccessQBClient::xHReindexe(u32 eMode, IGaugeControl* piJauge, u32 nOptions, const wchar_t* /*pszReplication*/) {
  xHReindexe(eMode, piJauge, nOptions, nullptr, nullptr);
}

// Runs the reindexing on the server. The modes that depend on a server function are checked first,
// so an unsupported one is refused before any request leaves and the table is untouched.
void CDataAccessQBClient::xHReindexe(u32 eMode, IGaugeControl* piJauge, u32 nOptions, const wchar_t* psz2,
                                     const wchar_t* psz3) {
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 301);
  if ((eMode & kMODE_SERVEUR_SEUL) != 0 && !pclClient->vbIsFoncSupported(kFONC_REINDEXATION_SERVEUR))
    xThrowError(kDAQA_SOURCE, 42, 71511u, pszGetName());
  if ((eMode & kMODE_COMPACTE_MEMOS) != 0 && !pclClient->vbIsFoncSupported(kFONC_COMPACTAGE_MEMOS))
    xThrowError(kDAQA_SOURCE, 43, 72302u);
  {
    // The gauge is the server's for the request only, failed or not.
    const CAutoRemoteGaugeId clJauge(piJauge);
    CQBClient::CChampsRequete cl(pclClient);
    // The order and widths of the fields are the request's format: table id, context id, name, two
    // texts, mode on 32 bits, gauge id on 64, options on 32. Null texts travel as empty ones.
    cl.n32(m_nIdServeur).n32(nGetIdContexteServeur()).s(pszGetName()).s(psz2 != nullptr ? psz2 : L"")
        .s(psz3 != nullptr ? psz3 : L"").n32(eMode).n64(clJauge.qwGetId()).n32(nOptions);
    DAQA_xRequete(m_pclConnexionServeur, kREQUETE_REINDEXE, cl, nullptr, nullptr);
  }
  // Reached only when the request did not throw, so a failed reindexing leaves the access with its
  // former character set.
  if ((eMode & kMODE_CHANGE_CHARSET) != 0) m_nCharset = static_cast<u32>(STR_nGetCurrentChangeCharset());
}

// Asks the server for the state of a reindexing, with the gauge attached for the length of the
// request. A server without the function gives 0, with no request and no error.
u32 CDataAccessQBClient::vxnGetReindexationInProgress(IGaugeControl* piJauge) {
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 302);
  if (!pclClient->vbIsFoncSupported(kFONC_REINDEXATION)) return 0;
  const CAutoRemoteGaugeId clJauge(piJauge);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).n64(clJauge.qwGetId());
  CVJBuffer clPartie;
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_REINDEXATION_EN_COURS, cl, nullptr, &clPartie);
  u32 n = 0;
  if (!DAQA_bLit32(&clPartie, &n)) xThrowError(kDAQA_SOURCE, 31, kQB_ERREUR_GPF);
  return n;
}

// False has two meanings here: the server lacks the function, or it answered with a status other
// than success. A real refusal throws from DAQA_xRequete.
bool CDataAccessQBClient::vbAutoIndexing(i64 llValeur) {
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 303);
  if (!pclClient->vbIsFoncSupported(kFONC_REINDEXATION)) return false;
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).n64(static_cast<u64>(llValeur));
  return DAQA_xRequete(m_pclConnexionServeur, kREQUETE_INDEXATION_AUTO, cl, nullptr, nullptr) ==
         CQBClient::kSTATUT_SUCCES;
}

// Sets the password in the access's parameters, then on the server. Null and the empty text are
// treated alike: the parameters receive null and the server an empty text.
void CDataAccessQBClient::xHPasse(const wchar_t* pszPassword) {
  const CSection cs(this);
  const bool bVide = pszPassword == nullptr || *pszPassword == 0;
  if (CDataAccessParameters* pcl = pclGetParameters()) pcl->xSetPassword(bVide ? nullptr : pszPassword, true, true);
  // Without a server id there is no table to name in a request, so only the parameters change.
  if (m_nIdServeur == 0) return;
  CQBClient::CChampsRequete cl(tmserveur::xpclClient(m_pclConnexionServeur, 304));
  // Declared before the password is written and after cl: the wipe thus covers a throw while the
  // fields are being filled or sent, and runs before cl frees its buffer.
  const DAQA_CEffaceCorps clEfface{cl.clGet()};
  cl.n32(m_nIdServeur).s(bVide ? L"" : pszPassword);
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_PASSE, cl, nullptr, nullptr);
}

i64 CDataAccessQBClient::xnHVersion() {
  const CSection cs(this);
  CQBClient::CChampsRequete cl(tmserveur::xpclClient(m_pclConnexionServeur, 305));
  cl.n32(m_nIdServeur);
  CVJBuffer clPartie;
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_VERSION, cl, nullptr, &clPartie);
  u32 n = 0;
  if (!DAQA_bLit32(&clPartie, &n)) xThrowError(kDAQA_SOURCE, 32, kQB_ERREUR_GPF);
  // The version travels as an unsigned 32-bit number, so the result lies between 0 and 4294967295
  // and is never negative.
  return static_cast<i64>(n);
}

// Asks the server to recreate the journal. A server without the function causes an error naming
// the database, where vbAutoIndexing would merely return false.
void CDataAccessQBClient::vxJournalRecree(u32 nValeur) {
  const CSection cs(this);
  if (!tmserveur::xpclClient(m_pclConnexionServeur, 306)->vbIsFoncSupported(kFONC_JOURNAL_RECREE))
    xThrowError(kDAQA_SOURCE, 12, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(m_pclConnexionServeur));
  CQBClient::CChampsRequete cl(tmserveur::xpclClient(m_pclConnexionServeur));
  cl.n32(m_nIdServeur).n32(nValeur);
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_JOURNAL_RECREE, cl, nullptr, nullptr);
}

void CDataAccessQBClient::vxGetIdAutoBounds(i64* pllMin, i64* pllMax) {
  const CSection cs(this);
  CQBClient::CChampsRequete cl(tmserveur::xpclClient(m_pclConnexionServeur, 307));
  cl.n32(m_nIdServeur);
  CVJBuffer clPartie;
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_LIT_BORNES_AUTO, cl, nullptr, &clPartie);
  u64 nBas = 0;
  u64 nHaut = 0;
  // Low bound first, then high. Both are read before either output is written, so a truncated
  // reply throws and leaves the caller's two variables as they were. The outputs may be null.
  if (!DAQA_bLit64(&clPartie, &nBas) || !DAQA_bLit64(&clPartie, &nHaut)) xThrowError(kDAQA_SOURCE, 33, kQB_ERREUR_GPF);
  if (pllMin != nullptr) *pllMin = static_cast<i64>(nBas);
  if (pllMax != nullptr) *pllMax = static_cast<i64>(nHaut);
}

// Signed bounds are sent as their 64-bit pattern: -1 goes out as sixteen hexadecimal F digits, and
// the cast back in vxGetIdAutoBounds would give -1 again. The order of the two bounds is not
// checked here.
void CDataAccessQBClient::vxSetIdAutoBounds(i64 llBas, i64 llHaut) {
  const CSection cs(this);
  CQBClient::CChampsRequete cl(tmserveur::xpclClient(m_pclConnexionServeur, 308));
  cl.n32(m_nIdServeur).n64(static_cast<u64>(llBas)).n64(static_cast<u64>(llHaut));
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_BORNES_AUTO, cl, nullptr, nullptr);
}

// Sends a count and receives a pair of bounds laid out as in vxGetIdAutoBounds, under the same
// rules for short replies and null outputs.
void CDataAccessQBClient::vxGetNextIdAutoBounds(i64 llNombre, i64* pllBas, i64* pllHaut) {
  const CSection cs(this);
  CQBClient::CChampsRequete cl(tmserveur::xpclClient(m_pclConnexionServeur, 309));
  cl.n32(m_nIdServeur).n64(static_cast<u64>(llNombre));
  CVJBuffer clPartie;
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_BORNES_AUTO_SUIVANTES, cl, nullptr, &clPartie);
  u64 nBas = 0;
  u64 nHaut = 0;
  if (!DAQA_bLit64(&clPartie, &nBas) || !DAQA_bLit64(&clPartie, &nHaut)) xThrowError(kDAQA_SOURCE, 34, kQB_ERREUR_GPF);
  if (pllBas != nullptr) *pllBas = static_cast<i64>(nBas);
  if (pllHaut != nullptr) *pllHaut = static_cast<i64>(nHaut);
}

// Fetches the journal history as a text. The first value travels as a part of the request and the
// second inside its fields; both are serialised for the same peer, as the reply is decoded.
void CDataAccessQBClient::vxSearchHistory(std::wstring* psTexte, const wchar_t* pszItem, const CAny* pclValeur,
                                          const wchar_t* pszNom2, const CAny* pclValeur2, const wchar_t* pszTexte3,
                                          const wchar_t* pszTexte4) {
  const CSection cs(this);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 310);
  const CQBClient::CPair clPair(pclClient);
  CAny clValeur;
  if (pclValeur != nullptr) clValeur = *pclValeur;
  if (pszItem == nullptr || *pszItem == 0) {
    // The value names a record: a number of its own, else the original's.
    long long ll = 0;
    // The value counts as a record number only if it is a non-null 64-bit integer other than 0. A
    // smaller integer type, a text or a 0 is replaced by the number of the original record.
    const bool bNumero = clValeur.nGetTypeCode() == kDAQA_TYPE_ENTIER_64 && !clValeur.bEstNull() &&
                         clValeur.nGetINT_64(&ll) == 0 && ll != 0;
    if (!bNumero) {
      const CRecord* pclOriginal = vpclGetOriginalRecord();
      const i64 llOriginal = vllGetOriginalRecNum(pclOriginal);
      // -1 means there is no original record, hence nothing whose history could be asked for.
      if (llOriginal == -1) xThrowError(kDAQA_SOURCE, 1, kDAQA_AUCUN_ENREG, pszGetName());
      DAQA_Valeur(&clValeur, kDAQA_TYPE_ENTIER_64, static_cast<u64>(llOriginal));
    }
  }
  const bool bEtendu = pclClient->vbIsFoncSupported(kFONC_HISTORIQUE_EX);
  // The extended request is required only when both texts are filled. With an older server one
  // text alone is not refused: the plain request goes out without it.
  const bool bTextes = pszTexte3 != nullptr && *pszTexte3 != 0 && pszTexte4 != nullptr && *pszTexte4 != 0;
  if (!bEtendu && bTextes)
    xThrowError(kDAQA_SOURCE, 13, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(m_pclConnexionServeur));
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  // The value must be written between obtaining the part's buffer and closing it, and the body
  // ended afterwards; the finished body is what clGetCorps hands to the request.
  if (!CSerialiseClientServeur::bSerializeCAnyCS(clCorps.pclGetBufferPourAjoutPartie(), clValeur, &clPair, 0))
    xThrowError(kDAQA_SOURCE, 35, kQB_ERREUR_GPF);
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  CVJBuffer clValeur2;
  // A missing second value is still serialised, as a default CAny, so that the field is present in
  // every request.
  if (!CSerialiseClientServeur::bSerializeCAnyCS(&clValeur2, pclValeur2 != nullptr ? *pclValeur2 : CAny(), &clPair, 0))
    xThrowError(kDAQA_SOURCE, 36, kQB_ERREUR_GPF);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).s(pszItem != nullptr ? pszItem : L"").s(pszNom2 != nullptr ? pszNom2 : L"");
  cl.octets(clValeur2.pGetBuffer(), clValeur2.dwGetSize());
  // These two fields exist in the extended form alone. They come last, which leaves the preceding
  // fields identical in both forms.
  if (bEtendu) cl.s(pszTexte3 != nullptr ? pszTexte3 : L"").s(pszTexte4 != nullptr ? pszTexte4 : L"");
  CVJBuffer clReponse;
  DAQA_xRequete(m_pclConnexionServeur, bEtendu ? kREQUETE_HISTORIQUE_EX : kREQUETE_HISTORIQUE, cl, &clCorps.clGetCorps(),
                nullptr, &clReponse);
  std::wstring s;
  if (!s_bLitTexteAdmin(&clPair, static_cast<const u8*>(clReponse.pGetBuffer()), clReponse.dwGetSize(), &s))
    xThrowError(kDAQA_SOURCE, 37, kQB_ERREUR_GPF);
  // Written only after the reply has been decoded in full; a failure leaves the caller's text
  // unchanged.
  if (psTexte != nullptr) *psTexte = std::move(s);
}

// Returns the verdict as the status and the explanation as the text. The text is decoded whatever
// the status, so a check that ends in false still delivers its report.
bool CDataAccessQBClient::vxbCheckFTIndex(const wchar_t* pszIndex, i64 llNumero, std::wstring* psTexte) {
  const CSection cs(this);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 311);
  const CQBClient::CPair clPair(pclClient);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).s(pszIndex != nullptr ? pszIndex : L"").n64(static_cast<u64>(llNumero));
  CVJBuffer clReponse;
  const u32 nStatus = DAQA_xRequete(m_pclConnexionServeur, kREQUETE_VERIFIE_INDEX_TEXTE, cl, nullptr, nullptr, &clReponse);
  std::wstring s;
  if (!s_bLitTexteAdmin(&clPair, static_cast<const u8*>(clReponse.pGetBuffer()), clReponse.dwGetSize(), &s))
    xThrowError(kDAQA_SOURCE, 38, kQB_ERREUR_GPF);
  if (psTexte != nullptr) *psTexte = std::move(s);
  return nStatus == CQBClient::kSTATUT_SUCCES;
}

// Has the server list the words of the current record for a full-text index. The record itself is
// sent with the request, so its values in memory are the ones examined.
void CDataAccessQBClient::vGetFullTextWordList(const wchar_t* pszIndex, std::vector<std::wstring>* ptab) {
  const CSection cs(this);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 312);
  if (!pclClient->vbIsFoncSupported(kFONC_LISTE_MOTS))
    xThrowError(kDAQA_SOURCE, 21, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(m_pclConnexionServeur));
  const CQBClient::CPair clPair(pclClient);
  // Has to precede the use of the current record a few lines below.
  __AssureRecords();
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  xRecordSerializer(pclClient, this, -1, vpclGetCurrentRecord(), nullptr, &clCorps);
  clCorps.bTermineSerialisation();
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).s(pszIndex != nullptr ? pszIndex : L"");
  CVJBuffer clReponse;
  DAQA_xRequete(m_pclConnexionServeur, kREQUETE_LISTE_MOTS, cl, &clCorps.clGetCorps(), nullptr, &clReponse);
  std::vector<std::wstring> tab;
  if (!s_bLitListeMots(&clPair, static_cast<const u8*>(clReponse.pGetBuffer()), clReponse.dwGetSize(), &tab))
    xThrowError(kDAQA_SOURCE, 39, kQB_ERREUR_GPF);
  // Words are added after those already in the caller's list, which is not emptied, and only once
  // the whole reply has been decoded.
  if (ptab != nullptr) ptab->insert(ptab->end(), tab.begin(), tab.end());
}

// Changes a status and returns its former value. The three page statuses are handled here without
// a request; the others are set on the server first and then in the base class.
int CDataAccessQBClient::vxnSetStatus(const wchar_t* pszItem, int nStatus, int nValeur, bool bEnvoi) {
  if (nStatus == kSTATUS_PAGE_MIN || nStatus == kSTATUS_PAGE_MAX || nStatus == kSTATUS_PAGE_TAILLE) {
    // Read before the change below, which would otherwise be what the method returns.
    const int nAvant = static_cast<int>(dwGetCachePage(pszItem, nStatus));
    // Null, the empty name and "*" all designate every item; in that case the parameters receive
    // the setting too, under "*".
    const bool bTous = pszItem == nullptr || *pszItem == 0 || std::wcscmp(pszItem, L"*") == 0;
    if (bTous && pclGetParameters() != nullptr) pclGetParameters()->xnSetStatus(L"*", nStatus, nValeur, true);
    _vxSetCachePage(pszItem, nStatus, static_cast<u32>(nValeur));
    return nAvant;
  }
  std::wstring sItem = pszItem != nullptr ? pszItem : L"";
  // For the other statuses an empty name becomes that of the first item. If the table has no item,
  // the name stays empty and is sent so.
  if (sItem.empty() && nGetNumItemData() > 0) {
    const CItemData* pcl = xpclGetItemData(0);
    if (pcl != nullptr && pcl->pclGetItem() != nullptr) sItem = pcl->pclGetItem()->m_sNom.sv();
  }
  // Sends one value and returns the one the server held before. It serves both to set and to
  // restore: if the server held 0 and 1 is sent, 0 comes back and is what a local failure sends
  // again.
  const auto Envoie = [&](int n) {
    CQBClient::CChampsRequete cl(tmserveur::xpclClient(m_pclConnexionServeur, 313));
    cl.n32(m_nIdServeur).s(sItem.c_str()).n8(static_cast<u8>(nStatus)).n32(static_cast<u32>(n));
    CVJBuffer clPartie;
    DAQA_xRequete(m_pclConnexionServeur, kREQUETE_STATUT, cl, nullptr, &clPartie);
    u32 nAvant = 0;
    if (!DAQA_bLit32(&clPartie, &nAvant)) xThrowError(kDAQA_SOURCE, 41, kQB_ERREUR_GPF);
    return static_cast<int>(nAvant);
  };
  const int nAvant = Envoie(nValeur);
  try {
    CDataAccess::vxnSetStatus(sItem.c_str(), nStatus, nValeur, bEnvoi);
  } catch (const CXError&) {
    // The server's setting is put back before the error goes on.
    try {
      (void)Envoie(nAvant);
    } catch (const CXError&) {
      // The local failure is the one reported.
    }
    // The inner handler has ended by now, so this rethrows the local error and not one from the
    // attempt to restore.
    throw;
  }
  return nAvant;
}

// Without a description, or with one whose space handling does not match, nothing is changed and 0
// is returned.
int CDataAccessQBClient::_vxSetSpace(const wchar_t* pszItem, int eMode) {
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr || !pclDesc->bGetSpaceCompatible55()) return 0;
  return CDataAccess::_vxSetSpace(pszItem, eMode);
}

// Two connections match when they share the same client object, compared by address, and the
// database names are equal. A missing connection or client gives false, so two null clients never
// count as the same.
bool CDataAccessQBClient::vbUseDBOnServer(const CNAQBConnection* pclConnexion, const wchar_t* pszBase) const {
  if (pclConnexion == nullptr || m_pclConnexionServeur == nullptr || pclConnexion->pclGetClient() == nullptr ||
      pclConnexion->pclGetClient() != m_pclConnexionServeur->pclGetClient())
    return false;
  return STR_nCompareW(pszBase != nullptr ? pszBase : L"", tmserveur::pszBase(m_pclConnexionServeur), 3) == 0;
}

// Adds one "plan" node describing a plain table access, without asking the server. The name is
// converted because the attributes take narrow text.
void CDataAccessQBClient::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  INoeudXML* piPlan = piNoeud->vpiAjouteFils("plan", nullptr);
  if (piPlan == nullptr) return;
  piPlan->vbSetAttribut("type", "table");
  piPlan->vbSetAttribut("name", PCWSTR_To_UTF8(pszGetName()).pszGet());
  piPlan->vRelease();
}

// Finds the description behind the described-table properties, looking it up under the original
// name the table manager gives for this one. Without a context the access's own description
// serves. An error is copied for the caller and becomes null, so the property methods need only
// return false.
const CTableDesc* CDataAccessQBClient::__pclDescriptionDecrite(CXError* pclErreur) const {
  try {
    CContext* pclContexte = vpclGetContext();
    if (pclContexte == nullptr) return pclGetTableDesc();
    CTableManager* pclTM = pclContexte->pclGetTableManager();
    return pclTM->xpclGetTableDesc(pclTM->pszGetOriginalName(pszGetName()), nullptr);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return nullptr;
  }
}

// Decodes a reply holding one text. A reply without part 0 is malformed and gives false, while a
// part 0 that is present but empty is a valid empty text.
bool CDataAccessQBClient::s_bLitTexteAdmin(const IFoncSupported* piPeer, const u8* p, u64 n, std::wstring* ps) {
  CVJBuffer clReponse;
  if (n > 0) clReponse.Set(p, static_cast<unsigned long>(n));
  CVJBuffer clPartie;
  if (!DAQA_bPartie0(clReponse, &clPartie)) return false;
  std::wstring s;
  if (clPartie.dwGetReste() > 0 && !CSerialiseClientServeur::bGetSimpleString(piPeer, &clPartie, &s)) return false;
  *ps = std::move(s);
  return true;
}

// Decodes a 32-bit count followed by that many texts. A count above the number of bytes left, such
// as 1000 with 12 bytes remaining, is rejected before the loop.
bool CDataAccessQBClient::s_bLitListeMots(const IFoncSupported* piPeer, const u8* p, u64 n,
                                          std::vector<std::wstring>* ptab) {
  CVJBuffer clReponse;
  if (n > 0) clReponse.Set(p, static_cast<unsigned long>(n));
  CVJBuffer clPartie;
  u32 nMots = 0;
  // Each word takes at least its terminator.
  if (!DAQA_bPartie0(clReponse, &clPartie) || !DAQA_bLit32(&clPartie, &nMots) || nMots > clPartie.dwGetReste())
    return false;
  // Filled apart and moved at the end, so a word that cannot be read leaves *ptab untouched.
  std::vector<std::wstring> tab;
  for (u32 i = 0; i < nMots; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(piPeer, &clPartie, &s)) return false;
    tab.push_back(std::move(s));
  }
  *ptab = std::move(tab);
  return true;
}

// Decodes the reply of a property request, whose layout depends on the request: a 32-bit number
// for the generation, two bytes for the protection. Any other request gives false.
bool CDataAccessQBClient::s_bLitPropriete(u32 nRequete, const u8* p, u64 n, CAny* pclValeur) {
  CVJBuffer clReponse;
  if (n > 0) clReponse.Set(p, static_cast<unsigned long>(n));
  CVJBuffer clPartie;
  if (!DAQA_bPartie0(clReponse, &clPartie)) return false;
  if (nRequete == kREQUETE_GENERATION) {
    u32 nGeneration = 0;
    if (!DAQA_bLit32(&clPartie, &nGeneration)) return false;
    DAQA_Valeur(pclValeur, kDAQA_TYPE_ENTIER, nGeneration);
    return true;
  }
  u8 ab[2] = {0, 0};
  if (nRequete != kREQUETE_PROTEGE || !DAQA_bLit(&clPartie, ab, 2)) return false;
  // The second byte alone decides: 00 01 gives true and 01 00 gives false.
  DAQA_Valeur(pclValeur, kDAQA_TYPE_BOOLEEN, ab[1] != 0 ? 1 : 0);
  return true;
}

// Counterpart of DAQA_xRequete for properties: a failure is put into pclErreur and returned as
// false instead of being raised. Only kSTATUT_SUCCES leads to decoding, and an undecodable success
// is reported as an error as well.
bool CDataAccessQBClient::__bRequetePropriete(u32 nRequete, CAny* pclValeur, CXError* pclErreur) const {
  CQBClient* pclClient = m_pclConnexionServeur != nullptr ? m_pclConnexionServeur->pclGetClient() : nullptr;
  if (pclClient == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    return false;
  }
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(nRequete, cl, nullptr, &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_SUCCES) {
    if (s_bLitPropriete(nRequete, static_cast<const u8*>(clReponse.pGetBuffer()), clReponse.dwGetSize(), pclValeur))
      return true;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    return false;
  }
  if (pclErreur == nullptr) return false;
  pclErreur->Copy(clErreur);
  // A failure may arrive with no code of its own; it is given one, so that the caller does not
  // find an error numbered 0. The message naming the database is then placed ahead of the rest.
  if (pclErreur->nGetUserErrorCode() == 0) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  pclErreur->AddUserMessageFirst(&gstMyModuleInfo7, tmserveur::kMESSAGE_ERREUR_SERVEUR,
                                 tmserveur::pszBase(m_pclConnexionServeur));
  return false;
}

bool CDataAccessQBClient::vbGetPropFile(CAny* pclValeur, CXError* pclErreur) {
  try {
    // The name is read from the record cache, so the table is opened first if it needs to be. A
    // failed opening is copied into pclErreur and does not leave the method.
    if (vbNeedOpen(-1, false)) xHOuvre(-1, 0x40000000, nullptr);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return false;
  }
  // With no cache the property still succeeds, with an empty text.
  DAQA_Texte(pclValeur, m_pclCacheEnreg != nullptr ? m_pclCacheEnreg->pszGetFileName() : L"");
  return true;
}

bool CDataAccessQBClient::vbGetPropDirectory(CAny* pclValeur, CXError* pclErreur) {
  const CTableDesc* pclDesc = __pclDescriptionDecrite(pclErreur);
  if (pclDesc == nullptr) return false;
  std::wstring s;
  vpclGetContext()->pclGetTableManager()->GetPhysicalDirectoryCS(pszGetName(), pclDesc, &s);
  DAQA_Texte(pclValeur, DAQA_sSansSeparateurFinal(s));
  return true;
}

// Builds the directory under the database's name. For a database "shop" and a directory "./data/",
// the first character is dropped and the rest appended, giving "./shop/data/", then "./shop/data".
// Without a directory the result is "./shop".
bool CDataAccessQBClient::vbGetPropLogDirectory(CAny* pclValeur, CXError* /*pclErreur*/) {
  std::wstring s;
  if (vpclGetContext() != nullptr)
    vpclGetContext()->pclGetTableManager()->GetPhysicalDirectoryCS(pszGetName(), pclGetTableDesc(), &s);
  std::wstring sTexte = L"./";
  sTexte += m_pclConnexionServeur != nullptr ? tmserveur::pszBase(m_pclConnexionServeur) : L"";
  if (!s.empty()) sTexte += s.substr(1);
  DAQA_Texte(pclValeur, DAQA_sSansSeparateurFinal(sTexte));
  return true;
}

// Opens the table if needed before reading its description; a missing description gives an empty
// text and still counts as success.
bool CDataAccessQBClient::vbGetPropAnalysisGUID(CAny* pclValeur, CXError* pclErreur) {
  try {
    if (vbNeedOpen(0, true)) xHOuvre(0, 0x40000000, nullptr);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return false;
  }
  const CTableDesc* pclDesc = pclGetTableDesc();
  DAQA_Texte(pclValeur, pclDesc != nullptr ? pclDesc->pszGetAnalysisGUID() : L"");
  return true;
}

// A constant answer: neither the table nor the server is consulted.
bool CDataAccessQBClient::vbGetPropOPLogDirectory(CAny* pclValeur, CXError* /*pclErreur*/) {
  DAQA_Texte(pclValeur, L".");
  return true;
}

bool CDataAccessQBClient::vbGetPropDescribedFile(CAny* pclValeur, CXError* pclErreur) {
  // pclErreur is filled by this lookup when it throws, so a null result just has to be passed on
  // as false.
  const CTableDesc* pclDesc = __pclDescriptionDecrite(pclErreur);
  if (pclDesc == nullptr) return false;
  DAQA_Texte(pclValeur, pclDesc->pszGetPhysicalName());
  return true;
}

bool CDataAccessQBClient::vbGetPropDescribedName(CAny* pclValeur, CXError* pclErreur) {
  const CTableDesc* pclDesc = __pclDescriptionDecrite(pclErreur);
  if (pclDesc == nullptr) return false;
  DAQA_Texte(pclValeur, pclDesc->m_sNomLogique);
  return true;
}

bool CDataAccessQBClient::vbGetPropDescribedDirectory(CAny* pclValeur, CXError* pclErreur) {
  const CTableDesc* pclDesc = __pclDescriptionDecrite(pclErreur);
  if (pclDesc == nullptr) return false;
  const std::wstring s = DAQA_sSansSeparateurFinal(pclDesc->pszGetDefaultDirectory());
  // An empty default directory is given as ".", the current one, so the property is never an empty
  // text.
  DAQA_Texte(pclValeur, s.empty() ? std::wstring(L".") : s);
  return true;
}

// Asked of the server at each call; the value is not kept in the access.
bool CDataAccessQBClient::vbGetPropGenerationNumber(CAny* pclValeur, CXError* pclErreur) {
  return __bRequetePropriete(kREQUETE_GENERATION, pclValeur, pclErreur);
}

bool CDataAccessQBClient::vbGetPropPasswordProtected(CAny* pclValeur, CXError* pclErreur) {
  return __bRequetePropriete(kREQUETE_PROTEGE, pclValeur, pclErreur);
}

}  // namespace vj
