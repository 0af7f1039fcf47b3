/*
 * Keeps a binary value that lies either in memory or in an attached file on disk, and moves it
 * between there, the memo file and the serialised forms. m_bAttache and m_bCharge tell whether a
 * file is attached and whether its bytes count as loaded. A write first lays down an info segment
 * (name, time, user text, thumbnails), then the value's own chain, whose plain header carries the
 * offset of that info segment. Both pass through the memo file's one coding buffer, so the first
 * must be finished before the second is put in.
 */
#include "db/files/CMemoQBBinary.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <cwctype>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/files/CFileMmo.h"
#include "db/items/CItem.h"
#include "db/module/ErreursQB.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/files/CDiskFile.h"
#include "util/files/CXFile.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr unsigned int kBIN_ERR_TROP_GRAND = 71401;
constexpr unsigned int kBIN_ERR_LECTURE = 71403;
constexpr unsigned int kBIN_ERR_ENDOMMAGE = 71404;
constexpr unsigned int kBIN_ERR_SANS_NOM = 71405;
// Sizes are stored as u32 in the header, so this is the largest one that survives the cast.
constexpr u64 kBIN_TAILLE_MAX = 4294967295ull;
constexpr u64 kBIN_GARDE_TAMPON = 500000;

// Writes n + 1 bytes: the length stored in the info header leaves out the closing zero, and
// BIN_bLitTexte counts on it being there. n must not exceed the length of s.
void BIN_EcritTexte(std::vector<u8>& tab, const std::wstring& s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) tab.push_back(static_cast<u8>(STR_ToCP1252(s[i], '?', nullptr)));
  tab.push_back(0);
}

// A zero-terminated Windows-1252 text of n characters at *pnPos; false
// when the bytes do not hold it.
bool BIN_bLitTexte(const u8* p, u32 nTaille, u32* pnPos, u32 n, std::wstring* ps) {
  // The first test keeps the subtraction from wrapping, and 1ull keeps n + 1 from doing so. With
  // 20 bytes and the position at 15, n = 4 needs 5 bytes and fits; n = 5 needs 6 and is refused.
  if (*pnPos > nTaille || n + 1ull > nTaille - *pnPos || p[*pnPos + n] != 0) return false;
  ps->clear();
  for (u32 i = 0; i < n; ++i) ps->push_back(STR_FromCP1252(static_cast<char>(p[*pnPos + i])));
  *pnPos += n + 1;
  return true;
}

// The byte behind this number can come from a file or a peer, so a value outside the enum gets a
// text of its own.
const wchar_t* BIN_pszGenre(int e) {
  switch (e) {
    case CMemoE::USERMEMO_IMG: return L"IMG";
    case CMemoE::USERMEMO_WAV: return L"WAV";
    case CMemoE::USERMEMO_OLE: return L"OLE";
    case CMemoE::USERMEMO_BIN: return L"BIN";
    default: return L"BAD";
  }
}

// The limit is passed as text and must be kept equal to kBIN_TAILLE_MAX. nPoint tells the call
// sites apart.
[[noreturn]] void BIN_xErreurTaille(const wchar_t* pszNom, unsigned int nPoint) {
  xThrowError(CMemoQBBinary::kSOURCE, nPoint, kBIN_ERR_TROP_GRAND, pszNom, L"4294967295");
}

}  // namespace

// ---- headers ------------------------------------------------------------------------------

void STMemoBinEntete::EncodeTo(u8* p) const {
  stTexte.EncodeTo(p);
  std::memcpy(p + STMemoTexteEntete::kTAILLE, &oInfo, 8);
}

void STMemoBinEntete::DecodeFrom(const u8* p) {
  stTexte.DecodeFrom(p);
  std::memcpy(&oInfo, p + STMemoTexteEntete::kTAILLE, 8);
}

// The fields are packed without padding (1 + 4 + 4 + 2 + 2 = 13 bytes) and so fall on unaligned
// addresses, hence the copies. DecodeFrom must keep the same offsets.
void STMemoInfoEntete::EncodeTo(u8* p) const {
  p[0] = eTypeUtilisateur;
  std::memcpy(p + 1, &nTypeBinaire, 4);
  std::memcpy(p + 5, &nTemps, 4);
  std::memcpy(p + 9, &nLongueurNom, 2);
  std::memcpy(p + 11, &nLongueurInfo, 2);
}

void STMemoInfoEntete::DecodeFrom(const u8* p) {
  eTypeUtilisateur = p[0];
  std::memcpy(&nTypeBinaire, p + 1, 4);
  std::memcpy(&nTemps, p + 5, 4);
  std::memcpy(&nLongueurNom, p + 9, 2);
  std::memcpy(&nLongueurInfo, p + 11, 2);
}

// ---- the object ---------------------------------------------------------------------------

CMemoQBBinary::CMemoQBBinary(const CItem* pclItem) : CMemoQB(kMEMO_BINAIRE), m_pclItem(pclItem) {}

CMemoQBBinary::~CMemoQBBinary() { __CloseOpenFile(); }

u32 CMemoQBBinary::dwSizeOf() const { return xdwGetSize() + 192; }

void CMemoQBBinary::__ResetInfoHeader() { m_stInfo = STMemoInfoEntete(); }

// Clears the pointer, so it can be called again at any time. Unlike vCloseAttachedFile it leaves
// m_bCharge alone.
void CMemoQBBinary::__CloseOpenFile() {
  if (m_pclOuvert != nullptr) {
    m_pclOuvert->Close();
    delete m_pclOuvert;
  }
  m_pclOuvert = nullptr;
}

// A memo without an item gets no thumbnails.
bool CMemoQBBinary::__bItemVignettes() const {
  return m_pclItem != nullptr && (m_pclItem->m_nOptions & kITEM_VIGNETTES) != 0;
}

// Replaces everything, attachment and user text included, so a text for the new value must be set
// afterwards. The size is 0 while the content is being allocated and takes n only on success, so a
// failed allocation does not leave the old size behind.
void CMemoQBBinary::SetData(const u8* p, u32 n) {
  __CloseOpenFile();
  m_stBin.stTexte.nTaille = 0;
  __ResetInfoHeader();
  m_bAttache = m_bCharge = false;
  m_sNom.clear();
  m_bNom = false;
  m_clVignettes.Vide();
  m_bVignettesChargees = false;
  __xSetContent(p, n);
  m_stBin.stTexte.nTaille = n;
  m_sInfo.clear();
  m_bInfo = false;
  // There is no file whose size and time are still to be fetched: the headers are complete at
  // once.
  m_bEnteteInit = true;
  m_bModifie = true;
}

// Null and the empty text both mean that there is no info.
void CMemoQBBinary::xSetUserInfo(const wchar_t* psz) {
  m_bInfo = psz != nullptr && *psz != 0;
  m_sInfo = m_bInfo ? psz : L"";
}

// Uses the local time zone, so the same memo can show another date on another machine. tm_year
// counts from 1900 and tm_mon from 0, hence the additions.
CXYString<wchar_t> CMemoQBBinary::vxGetFileDate() const {
  const std::time_t t = m_stInfo.nTemps;
  std::tm st{};
  localtime_r(&t, &st);
  CXYString<wchar_t> cs;
  cs.nPrintf(L"%04d%02d%02d", st.tm_year + 1900, st.tm_mon + 1, st.tm_mday);
  return cs;
}

CXYString<wchar_t> CMemoQBBinary::vxGetFileTime() const {
  const std::time_t t = m_stInfo.nTemps;
  std::tm st{};
  localtime_r(&t, &st);
  CXYString<wchar_t> cs;
  cs.nPrintf(L"%02d%02d%02d", st.tm_hour, st.tm_min, st.tm_sec);
  return cs;
}

// The fields are kind, name, size, date, time and user text. The result is empty for an attached
// file whose headers are not filled yet, since size and time would mean nothing.
CXYString<wchar_t> CMemoQBBinary::xcsInfoLong() const {
  CXYString<wchar_t> cs;
  if (m_bNom && !m_sNom.empty()) {
    if (!bReadAttachedFile() || m_bEnteteInit)
      cs.nPrintf(L"%ls\t%ls\t%u\t%ls\t%ls\t%ls", BIN_pszGenre(veGetUserType()), m_sNom.c_str(), vxdwGetSizeInHeader(),
                 vxGetFileDate().pszGet(), vxGetFileTime().pszGet(), m_bInfo ? m_sInfo.c_str() : L"");
    return cs;
  }
  // Without a name the six fields keep their places: kind and size are filled, the others stay
  // empty between their tabs.
  if (vxdwGetSizeInHeader() != 0) cs.nPrintf(L"BIN\t\t%u\t\t\t", vxdwGetSizeInHeader());
  return cs;
}

// Only describes the value: it reads no file and does not mark the memo as attached.
void CMemoQBBinary::vxSetInfoAsAttachedFile(const wchar_t* pszNom, int eTypeUtilisateur, u32 nTypeBinaire,
                                            u32 nTaille, u32 nTemps, const wchar_t* pszInfo) {
  m_bNom = pszNom != nullptr;
  m_sNom = m_bNom ? pszNom : L"";
  m_stInfo.eTypeUtilisateur = static_cast<u8>(eTypeUtilisateur);
  m_eTypeAttache = eTypeUtilisateur;
  m_stInfo.nTypeBinaire = nTypeBinaire;
  // The stored length has 16 bits, so it stops at 65535 characters; m_sNom itself keeps the whole
  // name.
  m_stInfo.nLongueurNom = static_cast<u16>(m_sNom.size() > 0xFFFF ? 0xFFFF : m_sNom.size());
  m_stInfo.nTemps = nTemps;
  m_stBin.stTexte.nTaille = nTaille;
  xSetUserInfo(pszInfo);
  m_bEnteteInit = true;
}

// Both results are 0 when it returns false. A file of 4 GiB or more raises an error instead, as
// its size would lose its upper bits in the cast.
bool CMemoQBBinary::_xbGetInfoFile(const wchar_t* pszNom, u32* pnTemps, u32* pnTaille) {
  *pnTemps = 0;
  *pnTaille = 0;
  struct stat st {};
  if (pszNom == nullptr || !CDiskFile::bGetFileStatus(pszNom, &st, nullptr)) return false;
  if (static_cast<u64>(st.st_size) > kBIN_TAILLE_MAX) BIN_xErreurTaille(pszNom, 69);
  *pnTemps = static_cast<u32>(st.st_mtime);
  *pnTaille = static_cast<u32>(st.st_size);
  return true;
}

// A null name or info keeps the present one. When the name is empty or is not a file, the headers
// stay as they were.
void CMemoQBBinary::xSetMemoHeaderInfo(const wchar_t* pszNom, int eTypeUtilisateur, const wchar_t* pszInfo) {
  // Copies are taken first because the call at the end assigns m_sNom and m_sInfo, which these
  // values may come from.
  const std::wstring sNom = pszNom != nullptr ? pszNom : m_sNom;
  if (sNom.empty() || !CDiskFile::bIsAFile(sNom.c_str())) return;
  const std::wstring sInfo = pszInfo != nullptr ? pszInfo : m_sInfo;
  const bool bInfo = pszInfo != nullptr || m_bInfo;
  u32 nTemps = 0;
  u32 nTaille = 0;
  _xbGetInfoFile(sNom.c_str(), &nTemps, &nTaille);
  vxSetInfoAsAttachedFile(sNom.c_str(), eTypeUtilisateur, 0, nTaille, nTemps, bInfo ? sInfo.c_str() : nullptr);
}

// The kind is compared in upper case, so "img" gives IMG. An unknown kind becomes BIN, a null one
// keeps the current type.
void CMemoQBBinary::xSetMemoHeaderInfo(const wchar_t* pszNom, const wchar_t* pszGenre, const wchar_t* pszInfo) {
  int eType = veGetUserType();
  if (pszGenre != nullptr) {
    std::wstring s(pszGenre);
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
    eType = s == L"IMG" ? USERMEMO_IMG : s == L"WAV" ? USERMEMO_WAV : s == L"OLE" ? USERMEMO_OLE : USERMEMO_BIN;
  }
  xSetMemoHeaderInfo(pszNom, eType, pszInfo);
}

// ---- attached files -----------------------------------------------------------------------

void CMemoQBBinary::xAttachFileToMemo(const wchar_t* pszNom, int eTypeUtilisateur, u32 nTypeBinaire,
                                      u32 nOptionOuverture) {
  // Only notes the name and the options; the file is opened later, by the write, the load or the
  // transfer in parts. It may therefore change or vanish in between.
  __CloseOpenFile();
  m_eTypeAttache = eTypeUtilisateur;
  m_nTypeBinaireAttache = nTypeBinaire;
  m_nOptionOuverture = nOptionOuverture;
  m_bNom = pszNom != nullptr;
  m_sNom = m_bNom ? pszNom : L"";
  // Paths typed with backslashes are turned into the platform's form before the name is used to
  // open the file.
  for (wchar_t& c : m_sNom)
    if (c == L'\\') c = L'/';
  m_bAttache = true;
  m_bCharge = false;
  // Size and time are unknown until the file is looked at.
  m_bEnteteInit = false;
  m_bVignettesChargees = false;
  m_clVignettes.Vide();
  // The old content must go, or its bytes and size would still be reported for the new file.
  __FreeContent();
  m_bModifie = true;
}

// The flag selects SHARE_AUCUN, its absence SHARE_LECTURE. The file must exist, as it is opened
// and not created.
void CMemoQBBinary::__xOpen(CXFile* pclFichier, const wchar_t* pszChemin, bool bPartage2) const {
  pclFichier->xOpen(pszChemin, IXStream::ACCESS_LECTURE, bPartage2 ? IXStream::SHARE_AUCUN : IXStream::SHARE_LECTURE,
                    IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
}

// Takes size and time from the disk at the moment of the call, then adds the type and name noted
// by xAttachFileToMemo.
void CMemoQBBinary::__xInitHeaderWithAttachedFile() {
  struct stat st {};
  _CXErrorModule7 clErreur;
  // A file whose status cannot be read is not "no memo": the caller must
  // learn that its file was not stored.
  if (!CDiskFile::bGetFileStatus(m_sNom.c_str(), &st, &clErreur)) throw clErreur;
  if (static_cast<u64>(st.st_size) > kBIN_TAILLE_MAX) BIN_xErreurTaille(m_sNom.c_str(), 69);
  m_stBin.stTexte.nTaille = static_cast<u32>(st.st_size);
  m_stInfo.nTemps = static_cast<u32>(st.st_mtime);
  m_stInfo.eTypeUtilisateur = static_cast<u8>(m_eTypeAttache);
  m_stInfo.nTypeBinaire = m_nTypeBinaireAttache;
  m_stInfo.nLongueurNom = static_cast<u16>(m_sNom.size() > 0xFFFF ? 0xFFFF : m_sNom.size());
}

// Uses the memo's content as the landing place, so what it held before is lost. A short read frees
// it and raises 71403 with the bytes expected and read, so a partial content is not kept. With n =
// 0 nothing is read and the check passes.
void CMemoQBBinary::__xReadFromFile(CXFile* pclFichier, u32 n, u64 o, unsigned int nPoint) {
  u8* p = __xSetContent(nullptr, n);
  u32 nLu = 0;
  if (n != 0) pclFichier->xRead(static_cast<i64>(o), p, n, &nLu);
  if (nLu != n) {
    __FreeContent();
    xThrowError(kSOURCE, nPoint, kBIN_ERR_LECTURE, m_sNom.c_str(), n, nLu);
  }
}

// Loads the file at once. pszChemin must not point into m_sNom, which is emptied before the path
// is used.
void CMemoQBBinary::vxSetData(const wchar_t* pszChemin, const wchar_t* pszGenre, const wchar_t* pszInfo) {
  __CloseOpenFile();
  m_stBin.stTexte.nTaille = 0;
  __ResetInfoHeader();
  m_bAttache = false;
  m_sNom.clear();
  m_bNom = false;
  __FreeContent();
  CXFile cl;
  __xOpen(&cl, pszChemin, true);
  const i64 n = cl.xoGetSize();
  // The cast also refuses a negative size, which becomes a huge unsigned one.
  if (static_cast<u64>(n) > kBIN_TAILLE_MAX) BIN_xErreurTaille(pszChemin, 1);
  __xReadFromFile(&cl, static_cast<u32>(n), 0, 1);
  cl.Close();
  xSetMemoHeaderInfo(pszChemin, pszGenre, pszInfo);
  // xSetMemoHeaderInfo has just taken the size from the file's status, which may have changed
  // since the read. The count really loaded wins, so header and content agree.
  m_stBin.stTexte.nTaille = static_cast<u32>(n);
  m_bAttache = m_bCharge = true;
  m_bVignettesChargees = false;
  m_clVignettes.Vide();
  m_bModifie = true;
}

// Does nothing unless the value is still to be read from its attached file.
void CMemoQBBinary::vxSetDataFromAttachedFile() {
  __CloseOpenFile();
  if (!bReadAttachedFile()) return;
  __FreeContent();
  CXFile cl;
  __xOpen(&cl, m_sNom.c_str(), (m_nOptionOuverture & kOUVERTURE_PARTAGE_2) != 0);
  const i64 n = cl.xoGetSize();
  if (static_cast<u64>(n) > kBIN_TAILLE_MAX) BIN_xErreurTaille(m_sNom.c_str(), 2);
  __xReadFromFile(&cl, static_cast<u32>(n), 0, 2);
  cl.Close();
  m_bCharge = true;
  m_bVignettesChargees = false;
  m_clVignettes.Vide();
  __xInitHeaderWithAttachedFile();
  // Corrects the size that the line above took from the status: the content holds n bytes.
  m_stBin.stTexte.nTaille = static_cast<u32>(n);
  m_bModifie = true;
}

// Opens the file for a transfer in parts: xGetFirstBlockAttached serves the start, then vxGetBlock
// the rest, and the part that reaches the end closes it. The size stays 0 when there is nothing to
// open.
void CMemoQBBinary::xOpenAttachedFile(u32* pnTaille) {
  *pnTaille = 0;
  if (!bReadAttachedFile()) return;
  __FreeContent();
  __CloseOpenFile();
  try {
    m_pclOuvert = new CXFile();
    __xOpen(m_pclOuvert, m_sNom.c_str(), (m_nOptionOuverture & kOUVERTURE_PARTAGE_2) != 0);
    const i64 n = m_pclOuvert->xoGetSize();
    if (static_cast<u64>(n) > kBIN_TAILLE_MAX) BIN_xErreurTaille(m_sNom.c_str(), 24);
    m_nTailleOuvert = static_cast<u64>(n);
    *pnTaille = static_cast<u32>(n);
    // The memo counts as loaded while the file is open; vCloseAttachedFile takes this back.
    m_bCharge = true;
    m_bVignettesChargees = false;
    m_clVignettes.Vide();
    __xInitHeaderWithAttachedFile();
  } catch (...) {
    // Back to the state before the call, so that the attached file can be tried again.
    __CloseOpenFile();
    m_bCharge = false;
    throw;
  }
}

// Leaves the buffer untouched when no file is open. With a file of 1000 bytes and n = 400 it gives
// bytes 0 to 399 and the file stays open; vxGetBlock then serves 400 bytes at 400 and 200 at 800,
// and closes it.
void CMemoQBBinary::xGetFirstBlockAttached(CVJBuffer* pclBuffer, u32 n) {
  if (m_pclOuvert == nullptr) return;
  // The cast is reached only when the size is not above n, so it fits in 32 bits.
  const u32 nLire = n < m_nTailleOuvert ? n : static_cast<u32>(m_nTailleOuvert);
  std::vector<u8> tab(nLire);
  u32 nLu = 0;
  try {
    if (nLire != 0) m_pclOuvert->xRead(0, tab.data(), nLire, &nLu);
    if (nLu != nLire) xThrowError(kSOURCE, 26, kBIN_ERR_LECTURE, m_sNom.c_str(), nLire, nLu);
  } catch (...) {
    __FreeContent();
    vCloseAttachedFile();
    throw;
  }
  pclBuffer->SetCodedData(tab.data(), nLire);
  if (nLire == m_nTailleOuvert) vCloseAttachedFile();
}

void CMemoQBBinary::vxGetBlock(u32 nOffset, u32 nLongueur, CSimpleBuffer* pclOut) {
  // With no file open, the part comes from the content in memory.
  if (m_pclOuvert == nullptr) {
    CMemo::vxGetBlock(nOffset, nLongueur, pclOut);
    return;
  }
  // An offset past the end gives 0 bytes instead of a wrapped difference.
  const u64 nReste = nOffset < m_nTailleOuvert ? m_nTailleOuvert - nOffset : 0;
  const u32 n = nLongueur < nReste ? nLongueur : static_cast<u32>(nReste);
  pclOut->SetSize(n);
  u32 nLu = 0;
  try {
    if (n != 0) m_pclOuvert->xRead(nOffset, pclOut->pGetData(), n, &nLu);
    if (nLu != n) xThrowError(kSOURCE, 25, kBIN_ERR_LECTURE, m_sNom.c_str(), n, nLu);
  } catch (...) {
    __FreeContent();
    vCloseAttachedFile();
    throw;
  }
  // The sum is made in 64 bits, since an offset near 2^32 would wrap. As the part that reaches the
  // end closes the file, parts must be asked in rising order.
  if (nOffset + static_cast<u64>(n) >= m_nTailleOuvert) vCloseAttachedFile();
}

void CMemoQBBinary::vCloseAttachedFile() {
  __CloseOpenFile();
  // The bytes were passed on and not kept, so the memo counts as not loaded again.
  m_bCharge = false;
}

// ---- writing ------------------------------------------------------------------------------

void CMemoQBBinary::__xWriteInfoHeader() {
  // The segment is the info header, the name, the user text, then the thumbnails. Room for the
  // header is reserved first and filled at the end, once both text lengths are known.
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  std::vector<u8> tab(STMemoInfoEntete::kTAILLE, 0);
  if (m_bNom && !m_sNom.empty()) {
    m_stInfo.nLongueurNom = static_cast<u16>(m_sNom.size() > 0xFFFF ? 0xFFFF : m_sNom.size());
    BIN_EcritTexte(tab, m_sNom, m_stInfo.nLongueurNom);
  } else {
    // A length of 0 means that no text follows, not even its closing zero; xReadInfoHeader relies
    // on this to find the next part.
    m_stInfo.nLongueurNom = 0;
  }
  if (m_bInfo) {
    // Cuts the member itself, so memory and file hold the same text afterwards.
    if (m_sInfo.size() > kMAX_INFO) m_sInfo.resize(kMAX_INFO);
    m_stInfo.nLongueurInfo = static_cast<u16>(m_sInfo.size());
    BIN_EcritTexte(tab, m_sInfo, m_sInfo.size());
  } else {
    m_stInfo.nLongueurInfo = 0;
  }
  if (__bItemVignettes()) {
    // Thumbnails already loaded are used if they can be serialised. Otherwise they are made from
    // the attached file when its bytes are not in memory, or else from the content.
    if (!(m_bVignettesChargees && __bSerializeLoadedThumbnails(tab))) {
      if (m_bNom && !m_sNom.empty() && m_bAttache && !m_bCharge)
        __xSerializeThumbnailsFromFile(tab, m_sNom.c_str());
      else
        __xSerializeThumbnailsFromBuffer(tab, xpbyGetBuf(), xdwGetSize());
    }
  }
  m_stInfo.EncodeTo(tab.data());
  __PrepareBuffer(pclBuffer, 0);
  pclBuffer->Set(tab.data(), static_cast<unsigned long>(tab.size()));
  // A chain of its own with a single segment, hence first and last at once. The offset must be
  // known before m_stBin is encoded for the value's chain.
  m_stBin.oInfo = xoWriteBlock(pclBuffer, true, true);
  pclBuffer->SetSize(0);
}

void CMemoQBBinary::__xWriteBuffer() {
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  m_stBin.stTexte.nTaille = xdwGetSize();
  // An empty value takes no place in the file: offset -1 stands for it.
  if (xdwGetSize() == 0) {
    m_oOffset = -1;
    return;
  }
  // Counted up before the header is encoded, so the file gets the new number.
  ++m_stBin.stTexte.nCompteur;
  m_stBin.stTexte.byKind = kMEMO_BINAIRE;
  // Must come before the buffer is prepared below, because it uses the same buffer, and before
  // EncodeTo, because it sets oInfo.
  __xWriteInfoHeader();
  const u32 a = xdwGetSize();
  // Header and value share the first segment, so the class is chosen for their sum, held at
  // 0xFFFFFFFF when it would wrap. A value of 2,000,000 bytes gets class 20: 1,048,555 bytes, of
  // which the header takes its part.
  const u64 nPlace = CMemoBlock::dwGetUsefulSpace(CMemoBlock::eCalculateBlockType(
      a > 0xFFFFFFFFu - STMemoBinEntete::kTAILLE ? 0xFFFFFFFFu : a + STMemoBinEntete::kTAILLE));
  const u32 nPremier = a < nPlace - STMemoBinEntete::kTAILLE ? a : static_cast<u32>(nPlace - STMemoBinEntete::kTAILLE);
  // Coding starts behind the header, which stays plain so that xReadHeader and xWriteHeader can
  // reach it in place without decoding the segment.
  __PrepareBuffer(pclBuffer, STMemoBinEntete::kTAILLE);
  u8 aby[STMemoBinEntete::kTAILLE];
  m_stBin.EncodeTo(aby);
  pclBuffer->Set(aby, STMemoBinEntete::kTAILLE);
  pclBuffer->Set(xpbyGetBuf(), nPremier);
  // Marked as the last segment only when the whole value went into it.
  m_oOffset = xoWriteBlock(pclBuffer, true, a == nPremier);
  __xWriteNextSegments(pclBuffer, nPremier);
  pclBuffer->SetSize(0);
}

void CMemoQBBinary::__xWriteAttachedFile() {
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  CXFile cl;
  // Opened before anything is written, so a file that cannot be opened leaves no info segment
  // behind.
  __xOpen(&cl, m_sNom.c_str(), (m_nOptionOuverture & kOUVERTURE_PARTAGE_2) != 0);
  try {
    __xInitHeaderWithAttachedFile();
    const u32 nTaille = m_stBin.stTexte.nTaille;
    if (nTaille == 0) {
      m_oOffset = -1;
      cl.Close();
      return;
    }
    // Same order as in __xWriteBuffer: it uses the shared buffer and sets the oInfo encoded below.
    __xWriteInfoHeader();
    const u64 nPlace = CMemoBlock::dwGetUsefulSpace(CMemoBlock::eCalculateBlockType(
        nTaille > 0xFFFFFFFFu - STMemoBinEntete::kTAILLE ? 0xFFFFFFFFu : nTaille + STMemoBinEntete::kTAILLE));
    const u32 nPremier =
        nTaille < nPlace - STMemoBinEntete::kTAILLE ? nTaille : static_cast<u32>(nPlace - STMemoBinEntete::kTAILLE);
    ++m_stBin.stTexte.nCompteur;
    m_stBin.stTexte.byKind = kMEMO_BINAIRE;
    __PrepareBuffer(pclBuffer, STMemoBinEntete::kTAILLE);
    u8 aby[STMemoBinEntete::kTAILLE];
    m_stBin.EncodeTo(aby);
    pclBuffer->Set(aby, STMemoBinEntete::kTAILLE);
    // Only one segment of the file is in memory at a time. For 2,500,000 bytes the first takes
    // 1,048,555 less the header, the second 1,048,555, and the third the 402,890 left plus the
    // header's size.
    __xReadFromFile(&cl, nPremier, 0, 20);
    pclBuffer->Set(xpbyGetBuf(), nPremier);
    m_oOffset = xoWriteBlock(pclBuffer, true, nTaille == nPremier);
    // Further segments, each read from the file as it is written.
    u64 nFait = nPremier;
    while (nFait < nTaille) {
      const u64 nReste = nTaille - nFait;
      // The cast loses nothing, since nTaille is itself a u32. Further segments carry no header
      // and may use the whole space.
      const u64 nPlaceSuite = CMemoBlock::dwGetUsefulSpace(CMemoBlock::eCalculateBlockType(static_cast<u32>(nReste)));
      const u32 n = static_cast<u32>(nReste < nPlaceSuite ? nReste : nPlaceSuite);
      __xReadFromFile(&cl, n, nFait, 21);
      __PrepareBuffer(pclBuffer, 0);
      pclBuffer->Set(xpbyGetBuf(), n);
      nFait += n;
      xoWriteBlock(pclBuffer, false, nFait == nTaille);
    }
    // The content holds just the last segment read and must not pass for the value.
    __FreeContent();
    pclBuffer->SetSize(0);
    cl.Close();
  } catch (...) {
    cl.Close();
    __FreeContent();
    // The chain is incomplete, so the memo must not point to it.
    m_oOffset = -1;
    throw;
  }
}

void CMemoQBBinary::xWrite() {
  try {
    if (bReadAttachedFile())
      __xWriteAttachedFile();
    else
      __xWriteBuffer();
  } catch (...) {
    // The last block produced is still waiting for its successor; kept, it would be linked to the
    // first block of the next memo written.
    __ForgetPendingBlock();
    m_pclFile->pclGetBuffer()->SetSize(0);
    throw;
  }
  // Reached only on success: after a failure the memo still counts as modified.
  m_bModifie = false;
}

// ---- reading ------------------------------------------------------------------------------

void CMemoQBBinary::xRead(i64 o) {
  // Cleared first, so that a read that finds nothing, or is cut short, leaves an empty header and
  // not that of the previous memo.
  m_stBin.Efface();
  u8 aby[STMemoBinEntete::kTAILLE];
  // The braces follow the order of STSitesChaine: source, then the points for decoding (23), kind
  // (27) and further segments (22), the error for the first segment, the record number.
  const eLECTURE e = __xeReadMemo(o, STMemoBinEntete::kTAILLE, kMEMO_BINAIRE,
                                  {kSOURCE, 23, 27, 22, kBIN_ERR_ENDOMMAGE, llGetRecNum()}, aby);
  if (e == LECTURE_AUCUNE) return;
  if (e == LECTURE_ENTIERE) m_stBin.DecodeFrom(aby);
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  if (pclBuffer->dwGetCapacity() > kBIN_GARDE_TAMPON)
    pclBuffer->SetSize(0);
  else
    pclBuffer->InitMemoire(0, static_cast<unsigned long>(pclBuffer->dwGetStep()));
}

// The block object only carries the offset. The header can be read this way because it is plain
// and lies at the start of the first block's data; m_oOffset must be set.
void CMemoQBBinary::xReadHeader() {
  CMemoBlock cl(CMemoBlock::MEMOBLOCK_INCONNU);
  cl.SetOffset(m_oOffset);
  u8 aby[STMemoBinEntete::kTAILLE];
  cl.xReadFirstData(m_pclFile, aby, STMemoBinEntete::kTAILLE);
  m_stBin.DecodeFrom(aby);
}

// Overwrites the header of a memo already in the file, in place; its value and its blocks stay as
// they are.
void CMemoQBBinary::xWriteHeader() {
  CMemoBlock cl(CMemoBlock::MEMOBLOCK_INCONNU);
  cl.SetOffset(m_oOffset);
  u8 aby[STMemoBinEntete::kTAILLE];
  m_stBin.EncodeTo(aby);
  cl.xWriteFirstData(m_pclFile, aby, STMemoBinEntete::kTAILLE);
}

void CMemoQBBinary::xReadInfoHeader(const wchar_t* pszNom, bool bVerifie, bool bAvecVignettes) {
  // The memo was stored without an info segment. The name held in memory is left alone.
  if (m_stBin.oInfo == -1) {
    __ResetInfoHeader();
    m_sInfo.clear();
    m_bInfo = false;
    return;
  }
  // Done only on request, because it writes: the bad offset is replaced by -1 in the file too, so
  // that the next reader does not meet it again.
  if (bVerifie && (m_stBin.oInfo < 0 || m_stBin.oInfo >= m_pclFile->xoGetSize())) {
    m_stBin.oInfo = -1;
    try {
      xWriteHeader();
    } catch (const CXError&) {
      // The repair is only a help: the memo reads without its info anyway.
    }
    __ResetInfoHeader();
    m_sInfo.clear();
    m_bInfo = false;
    return;
  }
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  __DebutParcours();
  try {
    __PrepareBuffer(pclBuffer, 0);
    CMemoBlock::eMEMOBLOCKTYPE eClasse = CMemoBlock::MEMOBLOCK_INCONNU;
    // The offset of a following block is not needed, since __xWriteInfoHeader puts everything into
    // one segment.
    xoReadBlock(pclBuffer, m_stBin.oInfo, &eClasse);
    if (!s_bDecode(pclBuffer)) m_pclFile->xThrowMemoError(kSOURCE, 28, kBIN_ERR_ENDOMMAGE, llGetRecNum());
    const u32 n = static_cast<u32>(pclBuffer->dwGetSize());
    const u8* p = pclBuffer->pGetBuffer();
    if (n < STMemoInfoEntete::kTAILLE) m_pclFile->xThrowMemoError(kSOURCE, 28, kBIN_ERR_ENDOMMAGE, llGetRecNum());
    // Decoded into locals: the members change only once the header and both texts have proved
    // whole, so damage there leaves the old info in place.
    STMemoInfoEntete st;
    st.DecodeFrom(p);
    u32 nPos = STMemoInfoEntete::kTAILLE;
    std::wstring sNom, sInfo;
    if (st.nLongueurNom != 0 && !BIN_bLitTexte(p, n, &nPos, st.nLongueurNom, &sNom))
      m_pclFile->xThrowMemoError(kSOURCE, 29, kBIN_ERR_ENDOMMAGE, llGetRecNum());
    if (st.nLongueurInfo != 0 && !BIN_bLitTexte(p, n, &nPos, st.nLongueurInfo, &sInfo))
      m_pclFile->xThrowMemoError(kSOURCE, 29, kBIN_ERR_ENDOMMAGE, llGetRecNum());
    m_stInfo = st;
    m_bNom = st.nLongueurNom != 0;
    m_sNom = sNom;
    m_bInfo = st.nLongueurInfo != 0;
    m_sInfo = sInfo;
    if (bAvecVignettes && !m_bVignettesChargees) {
      m_clVignettes.Vide();
      // nPos now stands behind the texts, where the thumbnails begin.
      if (__bItemVignettes()) __xReadThumbnail(pszNom, p, n, &nPos);
      // Set even when the item keeps no thumbnails, so they are not looked for again.
      m_bVignettesChargees = true;
    }
    pclBuffer->SetSize(0);
  } catch (...) {
    pclBuffer->SetSize(0);
    throw;
  }
  m_bEnteteInit = true;
}

// ---- extraction ---------------------------------------------------------------------------

std::wstring CMemoQBBinary::xsCheminExtraction(const wchar_t* pszCible) const {
  // A target given by the caller is used as it stands; the restrictions below are for the stored
  // name alone.
  if (pszCible != nullptr && *pszCible != 0) return pszCible;
  // The stored name comes from the memo file, which other users write: only
  // its last component is used, and only in the current directory.
  std::wstring s = m_bNom ? m_sNom : L"";
  // Both separators count, as the name may come from another platform: "a/b\c.txt" gives "c.txt",
  // and "dir/" gives an empty name, which is refused.
  const std::size_t nSep = s.find_last_of(L"/\\");
  if (nSep != std::wstring::npos) s = s.substr(nSep + 1);
  if (s.empty() || s == L"." || s == L"..") xThrowError(kSOURCE, 5, kBIN_ERR_SANS_NOM);
  for (const wchar_t c : s)
    if (c < 0x20 || c == 0x7F) xThrowError(kSOURCE, 5, kBIN_ERR_SANS_NOM);
  return s;
}

// Copies the value straight from the memo file to disk, one segment at a time, without building it
// in memory. The memo is left at offset o with its content freed.
void CMemoQBBinary::xExtractFileFromMemo(const wchar_t* pszNomMessage, i64 o, const wchar_t* pszCible) {
  m_oOffset = o;
  xReadHeader();
  const bool bSansCible = pszCible == nullptr || *pszCible == 0;
  // Only the stored name and the stored time need the info segment; it is skipped when a target is
  // given.
  if (bSansCible) xReadInfoHeader(pszNomMessage, false, false);
  // Resolved before the file is created, so a refused name leaves nothing to delete.
  const std::wstring sChemin = xsCheminExtraction(pszCible);
  // Under the stored name a link there is never followed.
  const bool bNomStocke = pszCible == nullptr || *pszCible == 0;
  CXFile cl;
  cl.xOpen(sChemin.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           bNomStocke ? IXStream::FLAG_SANS_LIEN : IXStream::FLAG_AUCUN, nullptr);
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  // Reading the info segment has its own count of visited blocks; the value's chain starts again
  // from 0.
  __DebutParcours();
  try {
    __FreeContent();
    __PrepareBuffer(pclBuffer, STMemoBinEntete::kTAILLE);
    CMemoBlock::eMEMOBLOCKTYPE eClasse = CMemoBlock::MEMOBLOCK_INCONNU;
    i64 oSuivant = xoReadBlock(pclBuffer, o, &eClasse);
    // The size test comes before the kind byte is looked at, and it also keeps the subtraction for
    // nPremier from wrapping.
    if (!s_bDecode(pclBuffer) || pclBuffer->dwGetSize() < STMemoBinEntete::kTAILLE ||
        pclBuffer->pGetBuffer()[STMemoTexteEntete::kOFF_KIND] != kMEMO_BINAIRE)
      m_pclFile->xThrowMemoError(kSOURCE, 23, kBIN_ERR_ENDOMMAGE, llGetRecNum());
    m_stBin.DecodeFrom(pclBuffer->pGetBuffer());
    i64 oEcrit = 0;
    const u32 nPremier = static_cast<u32>(pclBuffer->dwGetSize() - STMemoBinEntete::kTAILLE);
    if (nPremier != 0) cl.xWrite(oEcrit, pclBuffer->pGetBuffer() + STMemoBinEntete::kTAILLE, nPremier, nullptr);
    oEcrit += nPremier;
    while (oSuivant != -1) {
      // A chain that goes on must name the class of its next block.
      if (eClasse == CMemoBlock::MEMOBLOCK_INCONNU) m_pclFile->xThrowMemoError(kSOURCE, 22, kBIN_ERR_ENDOMMAGE);
      __PrepareBuffer(pclBuffer, 0);
      oSuivant = xoReadBlock(pclBuffer, oSuivant, &eClasse);
      // An empty segment ends the value; what was written so far stays as the file.
      if (pclBuffer->dwGetSize() == 0) break;
      if (!s_bDecode(pclBuffer)) m_pclFile->xThrowMemoError(kSOURCE, 22, kBIN_ERR_ENDOMMAGE);
      const u32 n = static_cast<u32>(pclBuffer->dwGetSize());
      cl.xWrite(oEcrit, pclBuffer->pGetBuffer(), n, nullptr);
      oEcrit += n;
    }
    // Flushed and closed inside the try, so an error raised at this point still removes the file.
    cl.xFlush();
    cl.Close();
    pclBuffer->SetSize(0);
  } catch (...) {
    pclBuffer->SetSize(0);
    cl.Close();
    // A partly written file must not pass for the extracted value.
    CDiskFile::bDelete(sChemin.c_str(), nullptr);
    throw;
  }
  // m_stInfo was read only in this case. The stored time is given to the file as both access and
  // modification time.
  if (bSansCible) {
    utimbuf st{static_cast<std::time_t>(m_stInfo.nTemps), static_cast<std::time_t>(m_stInfo.nTemps)};
    CDiskFile::Unix_utime(sChemin.c_str(), &st);
  }
  m_bModifie = false;
}

// The same result from the content in memory, with the name and time the memo already holds. An
// empty content creates no file.
void CMemoQBBinary::xExtractFileFromCurrentData(const wchar_t* pszCible) {
  if (xdwGetSize() == 0) return;
  const std::wstring sChemin = xsCheminExtraction(pszCible);
  // Under the stored name a link there is never followed.
  const bool bNomStocke = pszCible == nullptr || *pszCible == 0;
  CXFile cl;
  cl.xOpen(sChemin.c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
           bNomStocke ? IXStream::FLAG_SANS_LIEN : IXStream::FLAG_AUCUN, nullptr);
  try {
    cl.xWrite(0, xpbyGetBuf(), xdwGetSize(), nullptr);
    cl.xFlush();
    cl.Close();
  } catch (...) {
    cl.Close();
    CDiskFile::bDelete(sChemin.c_str(), nullptr);
    throw;
  }
  if (pszCible == nullptr || *pszCible == 0) {
    utimbuf st{static_cast<std::time_t>(m_stInfo.nTemps), static_cast<std::time_t>(m_stInfo.nTemps)};
    CDiskFile::Unix_utime(sChemin.c_str(), &st);
  }
  m_bModifie = false;
}

// ---- serialised forms ---------------------------------------------------------------------

namespace {

// The two headers stand back to back in each serialised form; BIN_bLitEntetes reads them as one
// block and leaves both targets untouched when the buffer is too short.
void BIN_EcritEntetes(CVJBuffer* pclBuffer, const STMemoBinEntete& stBin, const STMemoInfoEntete& stInfo) {
  u8 aby[STMemoBinEntete::kTAILLE + STMemoInfoEntete::kTAILLE];
  stBin.EncodeTo(aby);
  stInfo.EncodeTo(aby + STMemoBinEntete::kTAILLE);
  pclBuffer->Set(aby, sizeof(aby));
}

bool BIN_bLitEntetes(CVJBuffer* pclBuffer, STMemoBinEntete* pstBin, STMemoInfoEntete* pstInfo) {
  u8 aby[STMemoBinEntete::kTAILLE + STMemoInfoEntete::kTAILLE];
  if (!pclBuffer->Get(aby, sizeof(aby))) return false;
  pstBin->DecodeFrom(aby);
  pstInfo->DecodeFrom(aby + STMemoBinEntete::kTAILLE);
  return true;
}

// A nullable text read into a string and its presence flag.
// The text read (through its address: the read that fills it is another
// argument of the same call, and arguments are evaluated in no set order).
bool BIN_bPrend(bool bLu, wchar_t** ppsz, std::wstring* ps, bool* pb) {
  // Takes over the allocated text: it is copied and freed even when the read failed, and the
  // caller's pointer is reset so that it can serve for the next text.
  wchar_t* psz = *ppsz;
  *ppsz = nullptr;
  *pb = psz != nullptr;
  *ps = psz != nullptr ? psz : L"";
  delete[] psz;
  return bLu;
}

}  // namespace

// The tag written first is not read by bDeserialize, so the caller must have consumed it to choose
// the kind. Order and widths must match the reader field by field.
bool CMemoQBBinary::bSerialize(CVJBuffer* pclBuffer, u32 /*nOptions*/) const {
  *pclBuffer << kTAG_LOCAL;
  bSerializeCommon(pclBuffer);
  BIN_EcritEntetes(pclBuffer, m_stBin, m_stInfo);
  CSerializeRPC::SetStringRPCNullable(pclBuffer, vpszGetUserInfo());
  *pclBuffer << static_cast<u32>(m_bAttache) << static_cast<u32>(m_bCharge) << static_cast<u32>(1)
             << static_cast<u32>(1);
  CSerializeRPC::SetStringRPCNullable(pclBuffer, vpszGetFileName());
  *pclBuffer << static_cast<u8>(m_eTypeAttache) << m_nTypeBinaireAttache;
  return true;
}

bool CMemoQBBinary::bDeserialize(CVJBuffer* pclBuffer, u32 nOptions) {
  if (!bDeserializeCommon(pclBuffer, nOptions) || !BIN_bLitEntetes(pclBuffer, &m_stBin, &m_stInfo)) return false;
  wchar_t* psz = nullptr;
  if (!BIN_bPrend(CSerializeRPC::bGetStringRPCNullable(pclBuffer, &psz), &psz, &m_sInfo, &m_bInfo)) return false;
  // Sixteen bytes at once: attached, loaded, headers filled, and a fourth flag that is read past
  // but not used.
  u32 anDrapeaux[4] = {};
  if (!pclBuffer->Get(anDrapeaux, sizeof(anDrapeaux))) return false;
  if (!BIN_bPrend(CSerializeRPC::bGetStringRPCNullable(pclBuffer, &psz), &psz, &m_sNom, &m_bNom)) return false;
  u8 byType = 0;
  if (!pclBuffer->Get(&byType, 1) || !pclBuffer->Get(&m_nTypeBinaireAttache, 4)) return false;
  m_eTypeAttache = byType;
  m_bAttache = anDrapeaux[0] != 0;
  m_bCharge = anDrapeaux[1] != 0;
  m_bEnteteInit = anDrapeaux[2] != 0;
  // The open options are not part of the serialised form, so a memo that was read starts without
  // them.
  m_nOptionOuverture = 0;
  return true;
}

// Differs from the local form in its flags, one byte each, and in its texts, which are written for
// the given peer.
bool CMemoQBBinary::bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nOptions) const {
  *pclBuffer << kTAG_CS;
  bSerializeCSCommon(pclBuffer, nOptions);
  BIN_EcritEntetes(pclBuffer, m_stBin, m_stInfo);
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, vpszGetUserInfo());
  *pclBuffer << static_cast<u8>(m_bAttache) << static_cast<u8>(m_bCharge) << static_cast<u8>(m_bEnteteInit);
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, vpszGetFileName());
  *pclBuffer << static_cast<u8>(m_eTypeAttache) << m_nTypeBinaireAttache;
  return true;
}

// The options are not needed here: the common part carries its own, which tell whether the content
// follows.
bool CMemoQBBinary::bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 /*nOptions*/) {
  if (!bDeserializeCSCommon(pclBuffer) || !BIN_bLitEntetes(pclBuffer, &m_stBin, &m_stInfo)) return false;
  wchar_t* psz = nullptr;
  if (!BIN_bPrend(CSerialiseClientServeur::bGetNullableString(piPeer, pclBuffer, &psz), &psz, &m_sInfo, &m_bInfo))
    return false;
  u8 aby[3] = {};
  if (!pclBuffer->Get(aby, 3)) return false;
  if (!BIN_bPrend(CSerialiseClientServeur::bGetNullableString(piPeer, pclBuffer, &psz), &psz, &m_sNom, &m_bNom))
    return false;
  u8 byType = 0;
  if (!pclBuffer->Get(&byType, 1) || !pclBuffer->Get(&m_nTypeBinaireAttache, 4)) return false;
  m_eTypeAttache = byType;
  m_bAttache = aby[0] != 0;
  m_bCharge = aby[1] != 0;
  m_bEnteteInit = aby[2] != 0;
  m_nOptionOuverture = 0;
  return true;
}

// The byte behind the tag says whether only the description is sent. If so, the common part is
// left out, and so is the third flag below.
bool CMemoQBBinary::bSerializeCSOld(CVJBuffer* pclBuffer, u32 nOptions) const {
  const u8 byDescription = (nOptions & kOPT_CS_DESCRIPTION) != 0 ? 1 : 0;
  *pclBuffer << kTAG_LOCAL << byDescription;
  if (byDescription == 0) bSerializeCommon(pclBuffer);
  BIN_EcritEntetes(pclBuffer, m_stBin, m_stInfo);
  CSerialiseClientServeur::SetNullableStringOldANSI(pclBuffer, vpszGetUserInfo());
  *pclBuffer << static_cast<u32>(m_bAttache) << static_cast<u32>(m_bCharge);
  if (byDescription == 0) *pclBuffer << static_cast<u32>(1);
  CSerialiseClientServeur::SetNullableStringOldANSI(pclBuffer, vpszGetFileName());
  *pclBuffer << static_cast<u8>(m_eTypeAttache) << m_nTypeBinaireAttache;
  return true;
}

bool CMemoQBBinary::bDeserializeCSOld(CVJBuffer* pclBuffer, u32 nOptions) {
  u8 byDescription = 0;
  if (!pclBuffer->Get(&byDescription, 1)) return false;
  // The common part is present only when the description byte is 0; reading it otherwise would
  // take the headers for content.
  if (byDescription == 0 && !bDeserializeCommon(pclBuffer, nOptions)) return false;
  if (!BIN_bLitEntetes(pclBuffer, &m_stBin, &m_stInfo)) return false;
  wchar_t* psz = nullptr;
  if (!BIN_bPrend(CSerialiseClientServeur::bGetNullableStringOldANSI(pclBuffer, &psz), &psz, &m_sInfo, &m_bInfo))
    return false;
  u32 anDrapeaux[2] = {};
  if (!pclBuffer->Get(anDrapeaux, sizeof(anDrapeaux))) return false;
  // Read only to move past it, as its value is not used; it is there exactly when the common part
  // is.
  u32 nUn = 0;
  if (byDescription == 0 && !pclBuffer->Get(&nUn, 4)) return false;
  if (!BIN_bPrend(CSerialiseClientServeur::bGetNullableStringOldANSI(pclBuffer, &psz), &psz, &m_sNom, &m_bNom))
    return false;
  u8 byType = 0;
  if (!pclBuffer->Get(&byType, 1) || !pclBuffer->Get(&m_nTypeBinaireAttache, 4)) return false;
  m_eTypeAttache = byType;
  m_bAttache = anDrapeaux[0] != 0;
  m_bCharge = anDrapeaux[1] != 0;
  // This form has no usable flag for it, so the headers just read count as filled.
  m_bEnteteInit = true;
  m_nOptionOuverture = 0;
  return true;
}

// Returns null instead of raising when the object cannot be made or registered. An open attached
// file is not handed over: the source keeps it and closes it.
CMemoQBBinary* CMemoQBBinary::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const {
  const CItem* pclItem = m_pclItem;
  void* pCopie = nullptr;
  // If the item was already copied for the new context, the memo copy points to that copy;
  // otherwise it keeps the source's item.
  if (pclItem != nullptr && pclCopies != nullptr && pclCopies->bGetElement(pclItem, &pCopie, nullptr))
    pclItem = static_cast<const CItem*>(pCopie);
  CMemoQBBinary* pcl = nullptr;
  try {
    pcl = new CMemoQBBinary(pclItem);
    pcl->vxCopyContext(pclContexte, this, pclCopies);
  } catch (...) {
    delete pcl;
    return nullptr;
  }
  // A field added to the class must be copied here and in xpclGetCopy as well.
  pcl->m_bAttache = m_bAttache;
  pcl->m_bCharge = m_bCharge;
  pcl->m_bEnteteInit = m_bEnteteInit;
  pcl->m_bVignettesChargees = m_bVignettesChargees;
  pcl->m_clVignettes = m_clVignettes;
  pcl->m_sInfo = m_sInfo;
  pcl->m_bInfo = m_bInfo;
  pcl->m_stBin = m_stBin;
  pcl->m_stInfo = m_stInfo;
  pcl->m_sNom = m_sNom;
  pcl->m_bNom = m_bNom;
  pcl->m_eTypeAttache = m_eTypeAttache;
  pcl->m_nTypeBinaireAttache = m_nTypeBinaireAttache;
  pcl->m_nOptionOuverture = m_nOptionOuverture;
  return pcl;
}

// A copy for the same item, with or without the content. File and offset are taken over by
// xCopyMembers, an open attached file is not.
CMemoQBBinary* CMemoQBBinary::xpclGetCopy(bool bAvecContenu) const {
  auto* pcl = new CMemoQBBinary(m_pclItem);
  pcl->m_stBin = m_stBin;
  pcl->m_stInfo = m_stInfo;
  pcl->m_bAttache = m_bAttache;
  pcl->m_bCharge = m_bCharge;
  pcl->m_bEnteteInit = m_bEnteteInit;
  pcl->m_eTypeAttache = m_eTypeAttache;
  pcl->m_nTypeBinaireAttache = m_nTypeBinaireAttache;
  pcl->m_nOptionOuverture = m_nOptionOuverture;
  pcl->m_bVignettesChargees = m_bVignettesChargees;
  pcl->m_clVignettes = m_clVignettes;
  pcl->m_sInfo = m_sInfo;
  pcl->m_bInfo = m_bInfo;
  pcl->m_sNom = m_sNom;
  pcl->m_bNom = m_bNom;
  xCopyMembers(pcl, bAvecContenu, true);
  return pcl;
}

}  // namespace vj
