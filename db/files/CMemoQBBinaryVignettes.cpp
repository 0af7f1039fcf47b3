// The thumbnail section of a binary memo's info header chain, its store in
// memory and the thumbnail values of the language.
//
// The section (little-endian):
//   0   1  kind: 1 thumbnails, 2 error text
//   1   4  L, the bytes after the checksum
//   5   4  checksum of those L bytes (CMemoQBBinary::s_dwChecksumVignettes)
//   9   L  body
// Body of kind 1: u32 and u32 the source image's two dimensions (skipped by
// the readers); u8 n, the item's number of thumbnail types; a bitmap of
// ceil(n / 8) bytes, thumbnail w at bit 7 - w % 8 of byte w / 8 (1: made);
// then for each type in order, made: u32 size S, u16 width, u16 height (the
// type's maximum), S bytes of the encoded image; not made: u32 text
// length in characters and the text, Windows-1252, zero-terminated.
// Body of kind 2: the text, Windows-1252, zero-terminated.
//
// The store: the kind byte, then for kind 1 the body as stored, for kind 2
// message 4639 as wide characters with their terminator.
#include <functional>
#include <cstring>

#include "db/clientserver/IServeurMemos.h"
#include "db/files/CFileMmo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "include/IMainPnt.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/MessageResources.h"
#include "util/errors/MessageVerifie.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr unsigned int kVIG_ERR_ENDOMMAGE = 71404;
// Sum of kind byte, length and checksum: 1 + 4 + 4. Writers reserve these bytes before the body,
// and the reader demands them before touching any field.
constexpr u32 kVIG_ENTETE = 9;
constexpr u32 kVIG_MSG_ECHEC = 4639;
constexpr u32 kVIG_MSG_TYPE = 4646;
constexpr u32 kVIG_MSG_EXCEPTION = 886;
constexpr u32 kVIG_MSG_SANS_SERVEUR = 4419;
constexpr u16 kVIG_TYPE_IMAGE = 1;
constexpr u16 kVIG_ANY_TEXTE = 16;
constexpr u16 kVIG_ANY_ENTIER = 8;
constexpr u16 kVIG_ANY_BUFFER = 28;
constexpr u16 kVIG_ANY_UNICODE = 110;
constexpr u16 kVIG_ANY_FLAG_4 = 0x04;

// The bytes go out in the machine's own order, so the little-endian layout holds only on a
// little-endian machine, as it does for VIG_Lit32 on the way back.
void VIG_Ecrit32(std::vector<u8>& tab, u32 v) {
  const u8* p = reinterpret_cast<const u8*>(&v);
  tab.insert(tab.end(), p, p + 4);
}
void VIG_Ecrit16(std::vector<u8>& tab, u16 v) {
  const u8* p = reinterpret_cast<const u8*>(&v);
  tab.insert(tab.end(), p, p + 2);
}
// A null text is written as the lone terminating zero. One byte goes out per wide character, so
// the length in characters is also the count of text bytes.
void VIG_EcritTexte(std::vector<u8>& tab, const wchar_t* psz) {
  for (; psz != nullptr && *psz != 0; ++psz) tab.push_back(static_cast<u8>(STR_ToCP1252(*psz, '?', nullptr)));
  tab.push_back(0);
}
// Fills in L and the checksum of a section that starts at nDebut.
void VIG_Ferme(std::vector<u8>& tab, std::size_t nDebut) {
  // L counts everything from the body to the end of tab, so this must run once the body is
  // complete and before anything else is appended. nDebut need not be 0: earlier data in tab is
  // left alone.
  const u32 L = static_cast<u32>(tab.size() - nDebut - kVIG_ENTETE);
  const u32 s = CMemoQBBinary::s_dwChecksumVignettes(tab.data() + nDebut + kVIG_ENTETE, L);
  std::memcpy(tab.data() + nDebut + 1, &L, 4);
  std::memcpy(tab.data() + nDebut + 5, &s, 4);
}
// memcpy is used because the fields follow texts and images of any length, so p may have any
// alignment.
u32 VIG_Lit32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
u16 VIG_Lit16(const u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  return v;
}
// Message n formatted with the arguments; empty when it is missing or its
// pattern reads other arguments (util/errors/MessageVerifie.h).
template <class... A>
std::wstring VIG_sMessage(u32 n, A... args) {
  CTString str;
  return bFormateMessageArguments(&gstMyModuleInfo7, n, &str, args...) ? std::wstring(str.pszGet()) : std::wstring();
}
// Gives the value its type and clears the null flag. The other helpers start here and then set the
// content, so stopping here gives an empty value that is not null.
void VIG_AnyVide(CAny* pcl, u16 nType) {
  pcl->__SetType(nType);
  pcl->SetFlags(static_cast<u16>(pcl->nGetFlags() & ~(CAny::kFLAG_NULL | kVIG_ANY_FLAG_4)));
}
void VIG_AnyTexte(CAny* pcl, u16 nType, const std::wstring& s) {
  VIG_AnyVide(pcl, nType);
  // The size is in bytes and leaves out the terminator. An empty string sets nothing and stays the
  // empty typed value.
  if (!s.empty()) pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
}
void VIG_AnyOctets(CAny* pcl, const u8* p, u32 n) {
  VIG_AnyVide(pcl, kVIG_ANY_BUFFER);
  CKLBIN cl;
  // With n = 0 nothing is assigned, so callers may pass a null p to get an empty buffer.
  if (n != 0) cl.nAssign(p, static_cast<int>(n), 0);
  pcl->pclGetKind()->SetValue(&cl);
}
void VIG_AnyEntier(CAny* pcl, int n) {
  VIG_AnyVide(pcl, kVIG_ANY_ENTIER);
  pcl->pclGetKind()->SetValue(&n);
}

// One entry of a kind-1 store, as walked with the bitmap.
struct STVIGEntree {
  bool bFaite;
  // Both stay 0 for a thumbnail that was not made, since its entry stores no dimensions.
  u32 nLargeur, nHauteur;
  const u8* p;  // the image bytes or the failure text
  u32 n;        // their count (characters of the text)
};

// Walks a kind-1 body; false when it is damaged.
bool VIG_bEntrees(const u8* p, u32 nTaille, std::vector<STVIGEntree>* ptab) {
  // The fixed start takes 9 bytes: two u32 dimensions and the u8 count.
  if (nTaille < 9) return false;
  const u32 nTypes = p[8];
  // Rounded up to whole bytes: 10 types need (10 + 7) / 8 = 2, so their first entry starts at 9 +
  // 2 = 11.
  const u32 nBitmap = (nTypes + 7) / 8;
  u32 nPos = 9 + nBitmap;
  if (nPos > nTaille) return false;
  for (u32 w = 0; w < nTypes; ++w) {
    STVIGEntree st{};
    st.bFaite = (p[9 + w / 8] & (0x80 >> (w % 8))) != 0;
    // nPos never exceeds nTaille here, so the subtraction cannot wrap. The checks compare with the
    // bytes left because nPos + st.n could overflow on a damaged size.
    if (nTaille - nPos < 4) return false;
    st.n = VIG_Lit32(p + nPos);
    nPos += 4;
    if (st.bFaite) {
      // 4 bytes are for width and height, the rest for the image. An image of 0 bytes is accepted.
      if (nTaille - nPos < 4 || st.n > nTaille - nPos - 4) return false;
      st.nLargeur = VIG_Lit16(p + nPos);
      st.nHauteur = VIG_Lit16(p + nPos + 2);
      st.p = p + nPos + 4;
      nPos += 4 + st.n;
    } else {
      // The >= keeps one byte for the terminator, and it is tested first so that p[nPos + st.n]
      // stays inside the body.
      if (st.n >= nTaille - nPos || p[nPos + st.n] != 0) return false;
      st.p = p + nPos;
      nPos += st.n + 1;
    }
    ptab->push_back(st);
  }
  return true;
}

}  // namespace

// Adds the whole u32 words, then the 0 to 3 remaining bytes one by one, modulo 2^32. The bytes 01
// 00 00 00 02 03 give 1 + 2 + 3 = 6.
u32 CMemoQBBinary::s_dwChecksumVignettes(const u8* p, u32 n) {
  u32 s = 0;
  u32 i = 0;
  for (; i + 4 <= n; i += 4) s += VIG_Lit32(p + i);
  for (; i < n; ++i) s += p[i];
  return s;
}

// Appends a complete kind-2 section. The 8 zero bytes hold the place of length and checksum until
// VIG_Ferme fills them.
void CMemoQBBinary::__xSerializeThumbnailsError(std::vector<u8>& tab, const wchar_t* pszTexte) {
  const std::size_t nDebut = tab.size();
  tab.push_back(kVIGNETTES_ERREUR);
  tab.resize(tab.size() + 8, 0);
  VIG_EcritTexte(tab, pszTexte);
  VIG_Ferme(tab, nDebut);
}

bool CMemoQBBinary::__bSerializeLoadedThumbnails(std::vector<u8>& tab) const {
  // A kind-2 store is refused because it holds a finished wide-character message, not the
  // Windows-1252 text a section needs. tab is untouched when the answer is false.
  if (!m_bVignettesChargees || m_clVignettes.nGetTaille() < 1 || m_clVignettes.pbyGet()[0] != kVIGNETTES_IMAGES)
    return false;
  const std::size_t nDebut = tab.size();
  tab.push_back(kVIGNETTES_IMAGES);
  tab.resize(tab.size() + 8, 0);
  // The store's first byte is its kind, already written above. The rest is the section body as it
  // was read, so no image is encoded again.
  tab.insert(tab.end(), m_clVignettes.pbyGet() + 1, m_clVignettes.pbyGet() + m_clVignettes.nGetTaille());
  VIG_Ferme(tab, nDebut);
  return true;
}

void CMemoQBBinary::__xSerializeThumbnails(std::vector<u8>& tab, IImagePnt* piImage) {
  IThumbnailMakerPnt* piMaker = piImage->piGetThumbnailMaker(IImagePnt::kDEMANDE_VIGNETTES);
  // Without a maker no type can be tried, so the whole section becomes an error text instead of
  // one failure per type.
  if (piMaker == nullptr) {
    __xSerializeThumbnailsError(tab, piImage->pszGetLastError());
    return;
  }
  const std::size_t nDebut = tab.size();
  // The count is stored in one byte, so types past the 255th get no entry.
  const std::size_t nTypes = m_pclItem->m_tabThumbnails.size() > 255 ? 255 : m_pclItem->m_tabThumbnails.size();
  tab.push_back(kVIGNETTES_IMAGES);
  tab.resize(tab.size() + 8, 0);
  VIG_Ecrit32(tab, piImage->dwGetDimension1());
  VIG_Ecrit32(tab, piImage->dwGetDimension2());
  tab.push_back(static_cast<u8>(nTypes));
  // Kept as an index, not a pointer, because the appends below may move the vector's memory. The
  // bits start at 0 and are set as thumbnails succeed.
  const std::size_t nBitmap = tab.size();
  tab.resize(tab.size() + (nTypes + 7) / 8, 0);
  for (std::size_t w = 0; w < nTypes; ++w) {
    const CItem::STThumbnail& st = m_pclItem->m_tabThumbnails[w];
    std::wstring sEchec;
    bool bFaite = false;
    if (st[1] == kVIG_TYPE_IMAGE) {
      IImagePnt* piCopie = piMaker->piCopyToFit(st[2], st[3]);
      CKLBIN clOctets;
      // Encoding goes to a separate buffer first, so a failure leaves no partial entry in tab and
      // the failure entry can be written in its place.
      if (piCopie != nullptr && piCopie->bEncodeToMemory(clOctets, nullptr)) {
        VIG_Ecrit32(tab, static_cast<u32>(clOctets.nGetTaille()));
        // These are the type's limits, not the size of the reduced copy, so the later choice of a
        // best thumbnail compares limits too.
        VIG_Ecrit16(tab, st[2]);
        VIG_Ecrit16(tab, st[3]);
        if (clOctets.nGetTaille() != 0) tab.insert(tab.end(), clOctets.pbyGet(), clOctets.pbyGet() + clOctets.nGetTaille());
        // For w = 10 this sets 0x80 >> 2 = 0x20 in the bitmap's second byte, the bit VIG_bEntrees
        // tests.
        tab[nBitmap + w / 8] = static_cast<u8>(tab[nBitmap + w / 8] | (0x80 >> (w % 8)));
        bFaite = true;
      } else {
        // The error is read from the object that failed: the copy if encoding failed, the source
        // if no copy was made. It must be taken before the copy is released.
        sEchec = (piCopie != nullptr ? piCopie : piImage)->pszGetLastError();
      }
      if (piCopie != nullptr) piCopie->dwRelease();
    } else {
      // Types are numbered from 1 in the message.
      sEchec = VIG_sMessage(kVIG_MSG_TYPE, static_cast<int>(w + 1), m_pclItem->m_sNom.c_str());
    }
    // Each type gets exactly one entry, made or not, because readers find an entry only by walking
    // past those before it.
    if (!bFaite) {
      VIG_Ecrit32(tab, static_cast<u32>(sEchec.size()));
      VIG_EcritTexte(tab, sEchec.c_str());
    }
  }
  piMaker->dwRelease();
  VIG_Ferme(tab, nDebut);
}

void CMemoQBBinary::__xSerializeThumbnailsFromFile(std::vector<u8>& tab, const wchar_t* pszChemin) {
  __xSerializeThumbnailsLoading(
      tab, [pszChemin](IImagePnt* piImage) { return piImage->bLoadFile(pszChemin, IImagePnt::kCHARGE_FICHIER); });
}

void CMemoQBBinary::__xSerializeThumbnailsFromBuffer(std::vector<u8>& tab, const u8* pby, u32 n) {
  __xSerializeThumbnailsLoading(
      tab, [pby, n](IImagePnt* piImage) { return piImage->bLoadMemory(pby, n, IImagePnt::kCHARGE_MEMOIRE); });
}

// Common path of the file and buffer variants, which differ only in fnCharge. Exceptions do not
// leave it: a failure to load or reduce the image becomes an error section.
void CMemoQBBinary::__xSerializeThumbnailsLoading(std::vector<u8>& tab,
                                                  const std::function<bool(IImagePnt*)>& fnCharge) {
  const std::size_t nDebut = tab.size();
  IImagePnt* piImage = nullptr;
  try {
    IMainPnt* piMain = CQBManager::piGetMainPNT();
    piImage = piMain != nullptr ? piMain->piNewImage() : nullptr;
    if (piImage == nullptr) {
      __xSerializeThumbnailsError(tab, L"The image component is not available.");
    } else if (!fnCharge(piImage)) {
      __xSerializeThumbnailsError(tab, piImage->pszGetLastError());
    } else {
      __xSerializeThumbnails(tab, piImage);
    }
  } catch (...) {
    // Drops whatever was half written, so that tab never carries a section without its length and
    // checksum.
    tab.resize(nDebut);
    try {
      __xSerializeThumbnailsError(tab, VIG_sMessage(kVIG_MSG_EXCEPTION).c_str());
    } catch (...) {
      // If even the error text cannot be built, tab ends as it began. __xReadThumbnail accepts the
      // absence of a section.
      tab.resize(nDebut);
    }
  }
  // Reached on every path since both catch blocks swallow, so the image is released once.
  if (piImage != nullptr) piImage->dwRelease();
}

void CMemoQBBinary::__xReadThumbnail(const wchar_t* pszNom, const u8* p, u32 n, u32* pnPos) {
  // No bytes left means no section: the position and the current store stay as they are.
  if (*pnPos >= n) return;
  if (n - *pnPos < kVIG_ENTETE) m_pclFile->xThrowMemoError(kSOURCE, 6, kVIG_ERR_ENDOMMAGE);
  const u8 byKind = p[*pnPos];
  const u32 L = VIG_Lit32(p + *pnPos + 1);
  const u32 s = VIG_Lit32(p + *pnPos + 5);
  const u8* pCorps = p + *pnPos + kVIG_ENTETE;
  const u32 nReste = n - *pnPos - kVIG_ENTETE;
  // L is checked first, so the checksum never reads past the n bytes.
  if (L > nReste || s_dwChecksumVignettes(pCorps, L) != s) m_pclFile->xThrowMemoError(kSOURCE, 6, kVIG_ERR_ENDOMMAGE);
  *pnPos += kVIG_ENTETE + L;
  // The position is already past the section, so one of another kind is skipped without changing
  // the store.
  if (byKind == kVIGNETTES_IMAGES) {
    std::vector<STVIGEntree> tab;
    // The table serves only as a check and is dropped. The store keeps the raw body, which
    // bGetThumb walks again.
    if (!VIG_bEntrees(pCorps, L, &tab)) m_pclFile->xThrowMemoError(kSOURCE, 6, kVIG_ERR_ENDOMMAGE);
    std::vector<u8> tabStore(1, kVIGNETTES_IMAGES);
    tabStore.insert(tabStore.end(), pCorps, pCorps + L);
    m_clVignettes.nAssign(tabStore.data(), static_cast<int>(tabStore.size()), 0);
  } else if (byKind == kVIGNETTES_ERREUR) {
    // The body needs at least its terminator, as the last byte.
    if (L == 0 || pCorps[L - 1] != 0) m_pclFile->xThrowMemoError(kSOURCE, 6, kVIG_ERR_ENDOMMAGE);
    std::wstring sTexte;
    // The text stops at its first zero, even if L covers more bytes.
    for (u32 i = 0; i + 1 < L && pCorps[i] != 0; ++i) sTexte.push_back(STR_FromCP1252(static_cast<char>(pCorps[i])));
    const std::wstring sMessage = VIG_sMessage(kVIG_MSG_ECHEC, m_pclItem != nullptr ? m_pclItem->m_sNom.c_str() : L"",
                                               pszNom != nullptr ? pszNom : L"", sTexte.c_str());
    std::vector<u8> tabStore(1, kVIGNETTES_ERREUR);
    const u8* pw = reinterpret_cast<const u8*>(sMessage.c_str());
    // The + 1 stores the terminator as well.
    tabStore.insert(tabStore.end(), pw, pw + (sMessage.size() + 1) * sizeof(wchar_t));
    m_clVignettes.nAssign(tabStore.data(), static_cast<int>(tabStore.size()), 0);
  }
}

void CMemoQBBinary::xCopyThumb(const CMemoQBBinary* pclAutre) {
  m_clVignettes = pclAutre->m_clVignettes;
  // Marks the store as loaded, so that vxGetThumbFromServer does not ask for it again and replace
  // it.
  m_bVignettesChargees = true;
}

namespace {

// A kind-2 store: the kind byte and the text as wide characters with
// their terminator.
void VIG_StoreErreur(CKLBIN* pcl, const std::wstring& s) {
  std::vector<u8> tab(1, CMemoQBBinary::kVIGNETTES_ERREUR);
  const u8* pw = reinterpret_cast<const u8*>(s.c_str());
  tab.insert(tab.end(), pw, pw + (s.size() + 1) * sizeof(wchar_t));
  pcl->nAssign(tab.data(), static_cast<int>(tab.size()), 0);
}

}  // namespace

// Fills the store on first need. Once the loaded flag is set, later calls return at once.
void CMemoQBBinary::vxGetThumbFromServer(IServeurMemos* piServeur, i64 llRecNum) {
  if (m_bVignettesChargees) return;
  if (!piServeur->bIsFoncSupported(IFoncSupported::kFONC_VIGNETTES)) {
    VIG_StoreErreur(&m_clVignettes, VIG_sMessage(kVIG_MSG_SANS_SERVEUR, piServeur->pszGetDefaultDatabase()));
    // The lack of support is kept as a loaded result, so the server is not asked again for this
    // memo.
    m_bVignettesChargees = true;
    return;
  }
  CKLBIN clStore;
  _CXErrorModule7 clErreur;
  const u32 r = piServeur->dwGetThumb(m_pclItem != nullptr ? m_pclItem->m_sNom.c_str() : L"", llRecNum, &clStore,
                                      &clErreur);
  // Thrown before the store and the flag are touched, so a later call can try again.
  if (r == IServeurMemos::kREPONSE_ERREUR) throw clErreur;
  if (clStore.nGetTaille() > 1 && clStore.pbyGet()[0] == kVIGNETTES_ERREUR) {
    // The server's text: UTF-8 when it speaks Unicode, else Windows-1252.
    const char* psz = reinterpret_cast<const char*>(clStore.pbyGet() + 1);
    // Stops at the first zero or at the end of the reply: a 6-byte store gives at most 5 text
    // bytes after the kind.
    int n = 0;
    while (n + 1 < clStore.nGetTaille() && psz[n] != 0) ++n;
    std::wstring s;
    if (piServeur->bIsFoncSupported(IFoncSupported::kFONC_UNICODE)) {
      s = UTF8_To_CWString(psz, n).pszGet();
    } else {
      for (int i = 0; i < n; ++i) s.push_back(STR_FromCP1252(psz[i]));
    }
    // Rewritten as wide characters because bGetThumb reads a kind-2 store that way.
    VIG_StoreErreur(&clStore, s);
  }
  m_clVignettes = clStore;
  // With another reply the store is still replaced, but the flag stays false and the next call
  // asks again.
  m_bVignettesChargees = r == IServeurMemos::kVIGNETTES_RECUES;
}

// Returns the index of the qualifying size with the smallest excess, or -1 if none qualifies. For
// 150 x 120 in mode 3, 100 x 80 is rejected, 200 x 160 exceeds by max(50, 40) = 50 and 400 x 300
// by 250, so 200 x 160 wins.
int CMemoQBBinary::s_nMeilleureVignette(const std::vector<std::pair<u32, u32>>& tab, u32 nLargeur, u32 nHauteur,
                                        int nMode) {
  const bool bLesDeux = nMode == 3 || nMode == 7 || nMode == 8;
  int nMeilleure = -1;
  i64 dMeilleur = 0;
  for (std::size_t i = 0; i < tab.size(); ++i) {
    const u32 w = tab[i].first;
    const u32 h = tab[i].second;
    // Modes 3, 7 and 8 need both sides large enough; in the others one side is enough.
    const bool bQualifie = bLesDeux ? (w >= nLargeur && h >= nHauteur) : (w >= nLargeur || h >= nHauteur);
    if (!bQualifie) continue;
    // Signed 64-bit, because a smaller side would wrap in u32. A negative difference then counts
    // as no excess.
    const i64 dw = static_cast<i64>(w) - nLargeur;
    const i64 dh = static_cast<i64>(h) - nHauteur;
    const i64 d = std::max<i64>(dw < 0 ? 0 : dw, dh < 0 ? 0 : dh);
    if (d == 0) return static_cast<int>(i);
    // The strict comparison keeps the earlier of two equal sizes.
    if (nMeilleure == -1 || d < dMeilleur) {
      nMeilleure = static_cast<int>(i);
      dMeilleur = d;
    }
  }
  return nMeilleure;
}

// The result is always true; a missing or damaged thumbnail shows as an empty value in pclOut.
bool CMemoQBBinary::bGetThumb(const wchar_t* pszNomAcces, int eWhat, u32 nIndice, CAny* pclOut, u32 nLargeur,
                              u32 nHauteur, int nMode) const {
  const u32 nTypes = m_pclItem != nullptr ? static_cast<u32>(m_pclItem->m_tabThumbnails.size()) : 0;
  if (m_clVignettes.nGetTaille() < 1) {
    VIG_AnyVide(pclOut, kVIG_ANY_TEXTE);
    if (eWhat == THUMB_IMAGE || eWhat == THUMB_MEILLEURE) VIG_AnyOctets(pclOut, nullptr, 0);
    if (eWhat == THUMB_NOMBRE) VIG_AnyEntier(pclOut, 0);
    return true;
  }
  const u8* p = m_clVignettes.pbyGet();
  const u32 n = static_cast<u32>(m_clVignettes.nGetTaille());
  // An unknown eWhat leaves pclOut unchanged once a store exists.
  if (eWhat < THUMB_IMAGE || eWhat > THUMB_MEILLEURE) return true;
  // Applies to every eWhat, so the count and the best thumbnail also need an nIndice below the
  // item's number of types. Past this test m_pclItem is not null.
  if (p[0] != kVIGNETTES_IMAGES || nIndice >= nTypes) {
    if (eWhat == THUMB_IMAGE || eWhat == THUMB_MEILLEURE) VIG_AnyOctets(pclOut, nullptr, 0);
    if (eWhat == THUMB_NOMBRE) VIG_AnyEntier(pclOut, 0);
    if (eWhat == THUMB_ERREUR) {
      if (p[0] == kVIGNETTES_ERREUR)
        VIG_AnyTexte(pclOut, kVIG_ANY_UNICODE,
                     std::wstring(reinterpret_cast<const wchar_t*>(p + 1), (n - 1) / sizeof(wchar_t)).c_str());
      else
        VIG_AnyVide(pclOut, kVIG_ANY_TEXTE);
    }
    return true;
  }
  if (eWhat == THUMB_NOMBRE) {
    VIG_AnyEntier(pclOut, static_cast<int>(nTypes));
    return true;
  }
  std::vector<STVIGEntree> tab;
  // The walk is checked again because a store received from the server is kept without being
  // walked.
  if (!VIG_bEntrees(p + 1, n - 1, &tab)) {
    VIG_AnyOctets(pclOut, nullptr, 0);
    return true;
  }
  if (eWhat == THUMB_MEILLEURE) {
    std::vector<std::pair<u32, u32>> tabTailles;
    // Maps positions among the made thumbnails back to entries: if only types 0 and 2 were made,
    // choice 1 means entry 2.
    std::vector<std::size_t> tabIndices;
    for (std::size_t i = 0; i < tab.size(); ++i)
      if (tab[i].bFaite) {
        tabTailles.emplace_back(tab[i].nLargeur, tab[i].nHauteur);
        tabIndices.push_back(i);
      }
    const int k = s_nMeilleureVignette(tabTailles, nLargeur, nHauteur, nMode);
    if (k < 0)
      VIG_AnyOctets(pclOut, nullptr, 0);
    else
      VIG_AnyOctets(pclOut, tab[tabIndices[static_cast<std::size_t>(k)]].p, tab[tabIndices[static_cast<std::size_t>(k)]].n);
    return true;
  }
  // The store has its own count, which may be lower than the item's current one.
  if (nIndice >= tab.size()) {
    VIG_AnyOctets(pclOut, nullptr, 0);
    return true;
  }
  const STVIGEntree& st = tab[nIndice];
  if (eWhat == THUMB_IMAGE) {
    VIG_AnyOctets(pclOut, st.bFaite ? st.p : nullptr, st.bFaite ? st.n : 0);
  } else if (st.bFaite) {
    VIG_AnyTexte(pclOut, kVIG_ANY_UNICODE, L"");
  } else {
    std::wstring sTexte;
    for (u32 i = 0; i < st.n; ++i) sTexte.push_back(STR_FromCP1252(static_cast<char>(st.p[i])));
    // Only the raw reason is stored per type; the item and access names are added at each reading.
    VIG_AnyTexte(pclOut, kVIG_ANY_UNICODE,
                 VIG_sMessage(kVIG_MSG_ECHEC, m_pclItem->m_sNom.c_str(), pszNomAcces != nullptr ? pszNomAcces : L"",
                              sTexte.c_str()));
  }
  return true;
}

}  // namespace vj
