/*
 * Reads and writes a project element: a typed header, a save counter, then a chain of versions,
 * each a header with a directory of parts followed by the parts' bytes. Opening walks the chain
 * and loads one version's tables into members, and a part's place is then computed from those
 * tables rather than stored. A save begins with part 0 and ends when the last part is complete; on
 * a disk file its writes go to a new file that then takes the element's place. Reads stay on the
 * element meanwhile. Parts go in ascending order.
 */
#include "util/files/CEltProjetFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/CDiskFile.h"
#include "util/files/CXStreamOffset.h"
#include "util/files/ErreurFichier.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringPL.h"
#include "util/strings/StringCompare.h"
#include "util/strings/Windows1252.h"

namespace vj {

// The first 11 characters are a prefix that xWriteHeaderVersion skips; the next 10 go into the
// version header as its text. Changing the prefix means changing nPrefixe there as well.
const wchar_t CEltProjetFile::_zVersionVI[] = L"VersionVI: xxxxxxxxxxxx";

namespace {

// Offsets within a version header, relative to V.
constexpr u32 kV_LIEN = 0;
// This length does not count the 8-byte link in front of it, which is why positions computed from
// it add 8.
constexpr u32 kV_LONGUEUR = 8;
constexpr u32 kV_FORMAT = 12;
constexpr u32 kV_REPERTOIRE = 16;
constexpr u32 kV_SOUS_ELEMENT = CEltProjetFile::kPOSITION_SOUS_ELEMENT;
constexpr u32 kV_LECTEUR = 32;
// Five u16 fill bytes 36 to 45, then the 11 text bytes fill 46 to 56, so in a header written here
// the count of parts follows at V+57.
constexpr u32 kV_ECRIVAIN = 36;
constexpr u32 kV_TEXTE = 46;
// A part's entry is its u8 type and its u32 size, packed without padding; the u32 is therefore
// unaligned and is read with dwLitU32.
constexpr u32 kTAILLE_ENTREE_PARTIE = 5;
constexpr u32 kTAILLE_ENTREE_ENCODAGE = 8;
// A u16 language and a u32 size. stPARTIEMULTILANGUE is read and written as raw bytes at this
// stride, so the struct has to be packed to exactly this size.
constexpr u32 kTAILLE_ENTREE_LANGUE = 6;
constexpr u32 kTAILLE_TETE_LANGUES = 6;  // u32 0, u16 m
constexpr u32 kTAILLE_COPIE = 65536;

// Frees what std::calloc gave. The sub-element array ends up in m_pSousElement, which
// __LibereSousElements releases with std::free, so new[] and delete[] must not be mixed in.
struct LibereC {
  void operator()(void* p) const { std::free(p); }
};

// A format number is major in the high 16 bits, minor in the low 16: 0x2FFF0 is major 2, minor
// 0xFFF0.
u32 nMajeure(u32 nVersion) { return nVersion >> 16; }
u32 nMineure(u32 nVersion) { return nVersion & 0xFFFF; }

// The copy avoids an unaligned access, since entries lie 5 bytes apart. The bytes are taken in the
// machine's own order, as they are when written.
u32 dwLitU32(const u8* p) {
  u32 v = 0;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// Appends raw bytes. p must not point into v itself, because the insertion may move the vector's
// storage.
void Pose(std::vector<u8>& v, const void* p, std::size_t n) {
  const u8* q = static_cast<const u8*>(p);
  v.insert(v.end(), q, q + n);
}

// Callers name T explicitly because its size is the width of the field: PoseValeur<u64>(v, 0) adds
// 8 bytes, where a deduced int would add 4 and shift everything after it.
template <typename T>
void PoseValeur(std::vector<u8>& v, T x) {
  Pose(v, &x, sizeof(x));
}

// The 11 bytes of a version text: Windows-1252, zero-terminated.
void TexteVersion(const wchar_t* psz, u8 (&aby)[CEltProjetFile::kTAILLE_TEXTE_VERSION]) {
  std::memset(aby, 0, sizeof(aby));
  // Stops after 10 characters so that the 11th byte keeps the 0 set above; LitTexteVersion takes a
  // text without that final 0 as empty.
  for (u32 i = 0; i + 1 < CEltProjetFile::kTAILLE_TEXTE_VERSION && psz[i] != 0; ++i) {
    aby[i] = static_cast<u8>(STR_ToCP1252(psz[i], '?', nullptr));
  }
}

// The text of 11 stored bytes: empty when the 11th is not 0 or the first is 0.
void LitTexteVersion(const u8 (&aby)[CEltProjetFile::kTAILLE_TEXTE_VERSION],
                     wchar_t (&sz)[CEltProjetFile::kTAILLE_TEXTE_VERSION]) {
  std::wmemset(sz, 0, CEltProjetFile::kTAILLE_TEXTE_VERSION);
  if (aby[CEltProjetFile::kTAILLE_TEXTE_VERSION - 1] != 0 || aby[0] == 0) return;
  for (u32 i = 0; i < CEltProjetFile::kTAILLE_TEXTE_VERSION; ++i) sz[i] = STR_FromCP1252(static_cast<char>(aby[i]));
  if (sz[CEltProjetFile::kTAILLE_TEXTE_VERSION - 1] != 0) sz[0] = 0;
}

// The stream's error object (clLocal when there is none), reset to this
// library's level-2 error.
CXError& __clErreurFichier(CXError* pcl, CXError& clLocal) {
  // The returned reference may be to clLocal, so the caller declares it and keeps it alive until
  // the error has been thrown.
  if (pcl == nullptr) pcl = &clLocal;
  pcl->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  pcl->InitModInfo(fichiers::pstModule(), false);
  pcl->SetErrorLevel(CXError::ERRORLEVEL_2);
  return *pcl;
}

// No system error, the debug text and the file name when given, and
// message n with its arguments.
void __RemplitErreurList(CXError& cl, const wchar_t* pszDebug, const wchar_t* pszNom, unsigned int n,
                         va_list args) {
  // args is consumed here once; the va_start and va_end stay with the caller.
  cl.SetSystemError(0, nullptr);
  if (pszDebug != nullptr) cl.AddDebugMessageNoFormat(pszDebug);
  cl.AddUserMessageList(fichiers::pstModule(), n, args);
  if (pszNom != nullptr) cl.AddInfo(CXError::EIT_SRCFILE, pszNom);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CEltProjetFile::CEltProjetFile(u32 nType) : CEltProjetFile(nType, 0) {}

// A requested version of 0 means the last of the chain; xReadHeader replaces it with the number it
// really opened.
CEltProjetFile::CEltProjetFile(u32 nType, int nVersion) : CVJFile(nType), m_nVersionDemandee(nVersion) {}

CEltProjetFile::CEltProjetFile(IXStream* piStream, u32 nType) : CEltProjetFile(piStream, nType, 0) {}

CEltProjetFile::CEltProjetFile(IXStream* piStream, u32 nType, int nVersion)
    : CVJFile(piStream, nType), m_nVersionDemandee(nVersion) {}

// A save still open is dropped and its new file deleted here, as the destructor is the last place
// where the file's name is known.
CEltProjetFile::~CEltProjetFile() {
  __AbandonneSauvegarde();
  __LibereTables();
}

// m_nNbPartie keeps its value, so afterwards the count can exceed the size of the empty tables.
// That is why methods such as __bPositionPartie test the index against both.
void CEltProjetFile::__LibereTables() {
  m_tabPartie.clear();
  m_tabPartie.shrink_to_fit();
  m_tabEncodage.clear();
  m_tabEncodage.shrink_to_fit();
  m_tabLangue.clear();
  m_tabLangue.shrink_to_fit();
  __LibereSousElements();
}

// The pointer and the count are reset together, so a second call does nothing and no caller sees a
// count without its array.
void CEltProjetFile::__LibereSousElements() {
  std::free(m_pSousElement);
  m_pSousElement = nullptr;
  m_nNbSousElement = 0;
}

// Closing in the middle of a save gives that save up: when it was going to a new file, the element
// keeps its earlier contents. __xValideSauvegarde calls CVJFile::Close directly because it still
// needs the tables emptied here.
void CEltProjetFile::Close() {
  __AbandonneSauvegarde();
  __LibereTables();
  CVJFile::Close();
}

// ---------------------------------------------------------------------------
// Errors

void CEltProjetFile::__xErreur(const wchar_t* pszDebug, bool bNom, unsigned int n, ...) const {
  // Used when the stream has no error object of its own. Callers such as xInitPartie go on to
  // index the tables right after the call, so they count on xLance throwing and on this method not
  // returning.
  CXError clLocal(fichiers::pstModule());
  CXError& cl = __clErreurFichier(pclGetXError(), clLocal);
  va_list args;
  va_start(args, n);
  __RemplitErreurList(cl, pszDebug, bNom ? __pszNom() : nullptr, n, args);
  va_end(args);
  fichiers::xLance(cl);
}

void CEltProjetFile::__xErreurCourt(u32 nAttendu, u32 nLu, bool bNom, unsigned int n, ...) const {
  // With two ten-digit numbers the text is 70 characters, within the 96. A longer wording needs a
  // larger array, since swprintf fails instead of cutting the text.
  wchar_t szDebug[96];
  std::swprintf(szDebug, 96, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", nAttendu, nLu);
  CXError clLocal(fichiers::pstModule());
  CXError& cl = __clErreurFichier(pclGetXError(), clLocal);
  va_list args;
  va_start(args, n);
  __RemplitErreurList(cl, szDebug, bNom ? __pszNom() : nullptr, n, args);
  va_end(args);
  fichiers::xLance(cl);
}

// A version header refused or unreadable: the writer's product and version,
// then message 28238 in front, and the file name.
void CEltProjetFile::__xErreurEnteteVersion(const wchar_t* pszDebug) const {
  CXError clLocal(fichiers::pstModule());
  CXError* pcl = &__clErreurFichier(pclGetXError(), clLocal);
  const _stMyModuleInfo* pst = fichiers::pstModule();
  pcl->SetSystemError(0, nullptr);
  if (pszDebug != nullptr) pcl->AddDebugMessageNoFormat(pszDebug);
  const wchar_t* pszProduit = s_pszVerNomProduit(m_byCodeProduit);
  // A minor version of 0 selects the message that takes only the product and the major version;
  // otherwise the minor is passed as a third argument.
  if (m_wVersionMineure == 0) {
    pcl->AddUserMessage(pst, kMSG_PRODUIT_MAJEURE, pszProduit, static_cast<int>(m_wVersionMajeure));
  } else {
    pcl->AddUserMessage(pst, kMSG_PRODUIT_MINEURE, pszProduit, static_cast<int>(m_wVersionMajeure),
                        static_cast<int>(m_wVersionMineure));
  }
  pcl->AddUserMessageFirst(pst, kMSG_ENTETE_VERSION, __pszNom());
  pcl->AddInfo(CXError::EIT_SRCFILE, __pszNom());
  fichiers::xLance(*pcl);
}

// The stream's error with only the debug text.
void CEltProjetFile::__xErreurDebug(const wchar_t* pszDebug) const {
  CXError clLocal(fichiers::pstModule());
  CXError& cl = __clErreurFichier(pclGetXError(), clLocal);
  cl.AddDebugMessageNoFormat(pszDebug);
  fichiers::xLance(cl);
}

// ---------------------------------------------------------------------------
// Low-level transfers

u32 CEltProjetFile::__nLit(i64 o, void* p, u32 n) {
  // A short read is not an error here: the count is returned and each caller compares it with what
  // it asked for, then picks the message that fits. Asking for 0 bytes gives 0 without touching
  // the stream.
  u32 nLu = 0;
  if (n == 0) return 0;
  xRead(o, p, n, &nLu);
  return nLu;
}

i64 CEltProjetFile::__oTailleFichier() { return xoGetSize(); }

// Sends each write to the new file while one is open, otherwise to the element. Offsets need no
// conversion, because the new file starts with a copy of the element up to the current version.
// Reads are not redirected.
void CEltProjetFile::xWrite(i64 offset, const void* data, u32 n, u32* done) {
  if (m_pclSauvegarde != nullptr) {
    m_pclSauvegarde->xWrite(offset, data, n, done);
  } else {
    CVJFile::xWrite(offset, data, n, done);
  }
}

void CEltProjetFile::__xEcritU64(i64 o, u64 v) { xWrite(o, &v, sizeof(v), nullptr); }

void CEltProjetFile::__xTronqueCible(i64 nTaille) {
  // The target must be chosen by the same test as in xWrite; otherwise a save into a new file
  // would cut the element it has not replaced yet.
  if (m_pclSauvegarde != nullptr) {
    m_pclSauvegarde->xSetSize(nTaille, IXStream::GROW_TAILLE);
  } else {
    xSetSize(nTaille, IXStream::GROW_TAILLE);
  }
}

// A part has no stored position: it follows the version header and the parts before it. This gives
// the right place only when the sizes of all earlier parts are known, so parts have to be written
// in ascending order.
bool CEltProjetFile::__bPositionPartie(int nPartie, i64* po) const {
  if (nPartie < 0 || static_cast<u32>(nPartie) >= m_nNbPartie || static_cast<std::size_t>(nPartie) >= m_tabPartie.size()) {
    return false;
  }
  // The 8 is the link, left out of the header length. With a version at 200, a length of 92 and
  // sizes 40 and 60 for parts 0 and 1, part 0 starts at 300 and part 2 at 400.
  u64 o = static_cast<u64>(m_oVersionCourante) + m_nLongueurEntete + 8;
  for (int i = 0; i < nPartie; ++i) o += m_tabPartie[static_cast<std::size_t>(i)].nTaille;
  // Sizes come from the file and may add up to anything, so the sum is kept unsigned and checked
  // before it becomes a signed offset.
  if (o > static_cast<u64>(INT64_MAX)) return false;
  *po = static_cast<i64>(o);
  return true;
}

// ---------------------------------------------------------------------------
// Reading the headers

void CEltProjetFile::xReadHeader(i64* pnOffset) {
  // The base class reads the typed header and leaves in *pnOffset the position after it, where the
  // save counter stands. The first version header comes 4 bytes later.
  CVJFile::xReadHeader(pnOffset);
  u32 nCompteur = 0;
  const u32 nLu = __nLit(*pnOffset, &nCompteur, sizeof(nCompteur));
  if (nLu < sizeof(nCompteur)) __xErreurCourt(sizeof(nCompteur), nLu, true, kMSG_LECTURE_COMPTEUR, __pszNom());
  m_nCptEnreg = nCompteur;
  m_oPremiereVersion = *pnOffset + 4;
  std::vector<i64> tabVersions;
  xLectureOffsetVersion(m_oPremiereVersion, &tabVersions);
  const int nNombre = static_cast<int>(tabVersions.size());
  // The numbers run from 1 to nNombre, with 0 for the last. With two versions in the file, 0, 1
  // and 2 pass and 3 is refused.
  if (m_nVersionDemandee > nNombre || m_nVersionDemandee < 0) {
    wchar_t szDebug[96];
    std::swprintf(szDebug, 96, L"##(CEltProjetFile)-Version demandee=<%u>, version max=<%u>##",
                  static_cast<unsigned int>(m_nVersionDemandee), static_cast<unsigned int>(nNombre));
    __xErreur(szDebug, true, kMSG_VERSION, m_nVersionDemandee);
  }
  // The chain table holds at least the first version, so the index nVersion - 1 below cannot be
  // negative.
  const int nVersion = m_nVersionDemandee == 0 ? nNombre : m_nVersionDemandee;
  xReadHeaderVersion(tabVersions[static_cast<std::size_t>(nVersion - 1)]);
  // From here on the member is the number of an actual version and no longer 0, even when the last
  // one was asked for.
  m_nVersionDemandee = nVersion;  // the version actually opened
  *pnOffset = m_oPremiereVersion;
}

void CEltProjetFile::xLectureOffsetVersion(i64 oPremiere, std::vector<i64>* pTab) {
  pTab->clear();
  i64 o = oPremiere;
  // Taken once before the loop, as the bound for every link. Links are distances from the header
  // holding them: a first version at 100 with a link of 500 leads to 600, and a link of 0 there
  // ends a chain of two.
  const i64 nTaille = __oTailleFichier();
  for (;;) {
    // Recorded before its link is read, so the table is not empty when the method returns and
    // callers may use back() directly.
    pTab->push_back(o);
    u64 nLien = 0;
    const u32 nLu = __nLit(o + kV_LIEN, &nLien, sizeof(nLien));
    if (nLu < sizeof(nLien)) __xErreurCourt(sizeof(nLien), nLu, true, kMSG_CHAINE_VERSIONS, __pszNom());
    if (nLien == 0) break;
    // A link leading outside the file ends a damaged chain. Links only lead
    // forward (a distance that wraps around is too large), so the walk never
    // visits a header twice and ends within the file.
    if (nLien >= static_cast<u64>(nTaille) || static_cast<u64>(o) + nLien >= static_cast<u64>(nTaille)) {
      __xErreurCourt(sizeof(nLien), 0, true, kMSG_CHAINE_VERSIONS, __pszNom());
    }
    o += static_cast<i64>(nLien);
  }
}

void CEltProjetFile::xReadHeaderVersion(i64 oPosition) {
  // Set at once, whereas the other members wait for the end of the method: the tables are built in
  // locals and handed over after the last read has succeeded, so a refused header does not leave
  // half-filled tables.
  m_oVersionCourante = oPosition;
  u32 nLongueur = 0;
  u32 nFormat = 0;
  u32 nLu = __nLit(oPosition + kV_LONGUEUR, &nLongueur, 4);
  if (nLu < 4) __xErreurCourt(4, nLu, true, kMSG_ENTETE_VERSION, __pszNom());
  nLu = __nLit(oPosition + kV_FORMAT, &nFormat, 4);
  if (nLu < 4) __xErreurCourt(4, nLu, true, kMSG_ENTETE_VERSION, __pszNom());
  // The version text below reaches 104 characters with two ten-digit numbers, hence 128 here and
  // not the 96 used elsewhere.
  wchar_t szDebug[128];
  const u32 nMaj = nMajeure(nFormat);
  // Formats 0x2FFF0 to 0x2FFFF pass whatever version is supported. Otherwise major 0 is refused,
  // and majors 1 to 3 are refused when above the supported major. A higher major, such as 10,
  // passes this test and is judged below by the reader version stored in the header.
  const bool bToujours = nFormat >= 0x2FFF0 && nFormat <= 0x2FFFF;
  if (!bToujours && (nMaj == 0 || (nMaj <= 3 && nMaj > nMajeure(m_nVersionSupportee)))) {
    std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Version entete majeure attendu=<%u>, Version entete majeure lu=<%u>##",
                  nMajeure(m_nVersionSupportee), nMaj);
    __xErreurEnteteVersion(szDebug);
  }
  u64 nPositionRepertoire = 0;
  u64 nDistanceSousElt = 0;
  nLu = __nLit(oPosition + kV_REPERTOIRE, &nPositionRepertoire, 8);
  if (nLu < 8) {
    std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", 8u, nLu);
    __xErreurEnteteVersion(szDebug);
  }
  nLu = __nLit(oPosition + kV_SOUS_ELEMENT, &nDistanceSousElt, 8);
  if (nLu < 8) {
    std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", 8u, nLu);
    __xErreurEnteteVersion(szDebug);
  }
  i64 oRepertoire = 0;
  // Major 1 has its directory at a fixed place and the stored distance is ignored; other formats
  // give the distance from the start of the version header.
  if (nMaj == 1) {
    oRepertoire = oPosition + kPOSITION_REPERTOIRE_MAJEURE_1;
  } else {
    // Tested before the addition, because the sum could overflow i64, which is undefined for
    // signed numbers.
    if (nPositionRepertoire > static_cast<u64>(INT64_MAX - oPosition)) {
      std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", 4u, 0u);
      __xErreurEnteteVersion(szDebug);
    }
    oRepertoire = oPosition + static_cast<i64>(nPositionRepertoire);
  }
  u16 awEcrivain[5] = {};
  wchar_t szTexte[kTAILLE_TEXTE_VERSION] = {};
  // Major 1 and 2 headers with minor 0 have no reader version, writer version or text, so the
  // zeroed locals stand. 0x20000 skips this block, 0x20001 reads it.
  if (!(nMaj <= 2 && nMineure(nFormat) == 0)) {
    u32 nLecteur = 0;
    nLu = __nLit(oPosition + kV_LECTEUR, &nLecteur, 4);
    if (nLu < 4) {
      std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", 4u, nLu);
      __xErreurEnteteVersion(szDebug);
    }
    // The whole u32 is compared, so the minor counts too: a header asking for 0xA0002 is refused
    // when 0xA0001 is supported.
    if (nLecteur > m_nVersionSupportee) {
      std::swprintf(szDebug, 128,
                    L"##(CEltProjetFile)-Version entete majeure attendu=<%u>, Version entete majeure lu=<%u>##",
                    nLecteur, m_nVersionSupportee);
      __xErreurEnteteVersion(szDebug);
    }
    nLu = __nLit(oPosition + kV_ECRIVAIN, awEcrivain, sizeof(awEcrivain));
    if (nLu < sizeof(awEcrivain)) {
      std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##",
                    static_cast<u32>(sizeof(awEcrivain)), nLu);
      __xErreurEnteteVersion(szDebug);
    }
    u8 abyTexte[kTAILLE_TEXTE_VERSION];
    nLu = __nLit(oPosition + kV_TEXTE, abyTexte, kTAILLE_TEXTE_VERSION);
    if (nLu < kTAILLE_TEXTE_VERSION) {
      std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", kTAILLE_TEXTE_VERSION,
                    nLu);
      __xErreurEnteteVersion(szDebug);
    }
    LitTexteVersion(abyTexte, szTexte);
  }
  // The directory: each table must lie within the file before it is taken.
  u32 nParties = 0;
  // A version without parts is refused like an unreadable count, so m_nNbPartie is at least 1 once
  // a header has been read.
  nLu = __nLit(oRepertoire, &nParties, 4);
  if (nLu < 4 || nParties == 0) {
    std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", 4u, nLu);
    __xErreurEnteteVersion(szDebug);
  }
  // Encoding entries exist from major 10 on. Four parts take 4 * 5 = 20 bytes of tables below
  // that, and 4 * 13 = 52 from there.
  const bool bEncodage = nMaj >= 10;
  const u64 nTailleTables =
      static_cast<u64>(nParties) * (kTAILLE_ENTREE_PARTIE + (bEncodage ? kTAILLE_ENTREE_ENCODAGE : 0));
  const i64 nTailleFichier = __oTailleFichier();
  // The count comes from the file, so it is checked against the file size before the vector is
  // sized; a damaged count then gives an error message instead of a huge allocation.
  if (static_cast<u64>(oRepertoire) + 4 + nTailleTables > static_cast<u64>(nTailleFichier)) {
    const i64 nReste = nTailleFichier - oRepertoire - 4;
    std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##",
                  static_cast<u32>(nTailleTables), static_cast<u32>(nReste > 0 ? nReste : 0));
    __xErreurEnteteVersion(szDebug);
  }
  std::vector<u8> tabOctets(static_cast<std::size_t>(nTailleTables));
  nLu = __nLit(oRepertoire + 4, tabOctets.data(), static_cast<u32>(nTailleTables));
  if (nLu < nTailleTables) {
    std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##",
                  static_cast<u32>(nTailleTables), nLu);
    __xErreurEnteteVersion(szDebug);
  }
  // The sub-element table, its entries inside the file before room is taken.
  i64 oSousElement = 0;
  u32 nSousElements = 0;
  // Owns the array until it is released to the member, so that an exception from a later read or
  // allocation frees it.
  std::unique_ptr<stSOUSELT, LibereC> pSousElements;
  // A distance of 0 means no sub-elements; m_oSousElement is then 0 too, a value xSupprimeVersion
  // tests before it shifts the position.
  if (nDistanceSousElt != 0) {
    if (nDistanceSousElt > static_cast<u64>(INT64_MAX - oPosition)) {
      std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", kTAILLE_TETE_SOUSELT, 0u);
      __xErreurEnteteVersion(szDebug);
    }
    oSousElement = oPosition + static_cast<i64>(nDistanceSousElt);
    // Two u32 stand before the entries; only the second, the number of entries, is used.
    u32 anTete[2] = {};
    nLu = oSousElement < nTailleFichier ? __nLit(oSousElement, anTete, sizeof(anTete)) : 0;
    if (nLu < sizeof(anTete)) {
      std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", kTAILLE_TETE_SOUSELT, nLu);
      __xErreurEnteteVersion(szDebug);
    }
    nSousElements = anTete[1];
    if (nSousElements > 0) {
      // The stored size of an entry depends on the format, so both the bounds check and
      // Deserialise work from the format just read, not from the supported one.
      const u32 nEntree = s_dwTailleSousElt(nFormat);
      const u64 nOctets = static_cast<u64>(nSousElements) * nEntree;
      const i64 nReste = nTailleFichier - oSousElement - kTAILLE_TETE_SOUSELT;
      if (nReste < 0 || nOctets > static_cast<u64>(nReste)) {
        std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##",
                      static_cast<u32>(nOctets), static_cast<u32>(nReste > 0 ? nReste : 0));
        __xErreurEnteteVersion(szDebug);
      }
      CVJBuffer clEntrees(static_cast<unsigned long>(nOctets), 4096);
      clEntrees.SetSize(static_cast<unsigned long>(nOctets));
      nLu = __nLit(oSousElement + kTAILLE_TETE_SOUSELT, clEntrees.pGetBuffer(), static_cast<u32>(nOctets));
      if (nLu < nOctets) {
        std::swprintf(szDebug, 128, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##",
                      static_cast<u32>(nOctets), nLu);
        __xErreurEnteteVersion(szDebug);
      }
      // std::calloc checks the multiplication for overflow and zeroes the entries, and its block
      // matches the std::free used later.
      pSousElements.reset(static_cast<stSOUSELT*>(std::calloc(nSousElements, sizeof(stSOUSELT))));
      if (pSousElements == nullptr) throw std::bad_alloc();
      clEntrees.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      for (u32 i = 0; i < nSousElements; ++i) pSousElements.get()[i].Deserialise(clEntrees, nFormat);
    }
  }
  std::vector<STPartie> tabPartie(nParties);
  // Left empty below major 10. The getters for the encoding test the size of this table and then
  // answer 0.
  std::vector<STEncodage> tabEncodage(bEncodage ? nParties : 0);
  for (u32 i = 0; i < nParties; ++i) {
    tabPartie[i].byType = tabOctets[i * kTAILLE_ENTREE_PARTIE];
    tabPartie[i].nTaille = dwLitU32(&tabOctets[i * kTAILLE_ENTREE_PARTIE + 1]);
  }
  if (bEncodage) {
    // The tables are stored one after the other, not interleaved: all 5-byte entries, then all
    // 8-byte entries. For 3 parts the encodings start at byte 15.
    const u8* p = tabOctets.data() + static_cast<std::size_t>(nParties) * kTAILLE_ENTREE_PARTIE;
    for (u32 i = 0; i < nParties; ++i) {
      tabEncodage[i].nInfo = dwLitU32(p + i * kTAILLE_ENTREE_ENCODAGE);
      tabEncodage[i].nPremierCode = dwLitU32(p + i * kTAILLE_ENTREE_ENCODAGE + 4);
    }
  }
  // Nothing from here on reads the file, so the members change together.
  m_nLongueurEntete = nLongueur;
  m_nVersionFormat = nFormat;
  m_oRepertoire = oRepertoire;
  __LibereSousElements();
  m_oSousElement = oSousElement;
  // Ownership passes to the member; the old array was freed just above, before its pointer is
  // overwritten.
  m_pSousElement = pSousElements.release();
  m_nNbSousElement = nSousElements;
  std::memcpy(m_awVersionEcrivain, awEcrivain, sizeof(awEcrivain));
  std::wmemcpy(m_szVersionTexte, szTexte, kTAILLE_TEXTE_VERSION);
  m_nNbPartie = nParties;
  m_nNbPartieStockee = nParties;
  m_tabPartie.swap(tabPartie);
  m_tabEncodage.swap(tabEncodage);
  // Preparations made with xInitPartie belonged to the version loaded before and must not be
  // applied to this one.
  m_tabLangue.clear();
}

// ---------------------------------------------------------------------------
// Writing the headers

void CEltProjetFile::xWriteHeader(i64* pnOffset) {
  CVJFile::xWriteHeader(pnOffset);
  // A new element starts its counter at 1, and each save started in __xDebutSauvegarde adds one.
  const u32 nCompteur = 1;
  u32 nEcrit = 0;
  xWrite(*pnOffset, &nCompteur, sizeof(nCompteur), &nEcrit);
  if (nEcrit < sizeof(nCompteur)) __xErreur(nullptr, true, kMSG_ECRITURE_COMPTEUR, __pszNom());
  m_nCptEnreg = nCompteur;
  m_oPremiereVersion = *pnOffset + 4;
  // The first version with zeroed tables.
  m_tabPartie.assign(m_nNbPartie, STPartie{0, 0});
  // m_nNbPartie must have been set beforehand, as it fixes the size of both tables and so of the
  // header.
  m_tabEncodage.assign(m_nNbPartie, STEncodage{0, 0});
  xWriteHeaderVersion(m_oPremiereVersion);
  *pnOffset = m_oPremiereVersion;
}

// Writes a complete header at oPosition and makes it the current version. The tables go to the
// file as they stand, then are reset in memory, because the parts themselves are still to be
// written; __xEcritEntreesPartie later corrects the stored entries one part at a time.
void CEltProjetFile::xWriteHeaderVersion(i64 oPosition) {
  const u32 n = m_nNbPartie;
  m_oVersionCourante = oPosition;
  // The 57 fixed bytes, the 4 of the count and 13 per part, less the 8 of the link. For 3 parts
  // this is 92, so the parts start at oPosition + 100.
  m_nLongueurEntete = 13 * n + 53;
  m_nVersionFormat = m_nVersionSupportee;
  m_oRepertoire = oPosition + kPOSITION_REPERTOIRE;
  // A version header is written without sub-elements.
  __LibereSousElements();
  m_oSousElement = 0;
  std::memcpy(m_awVersionEcrivain, kVERSION_ECRIVAIN, sizeof(m_awVersionEcrivain));
  // The version text: the 10 characters after the stamp's 11-character prefix.
  std::wmemset(m_szVersionTexte, 0, kTAILLE_TEXTE_VERSION);
  const std::size_t nPrefixe = 11;
  // Copies at most 10 characters into an array zeroed just above, so the last one remains the
  // terminator wcsncpy would not add.
  if (std::wcslen(_zVersionVI) > nPrefixe) {
    std::wcsncpy(m_szVersionTexte, _zVersionVI + nPrefixe, kTAILLE_TEXTE_VERSION - 1);
  }
  // Resizing keeps the entries already there, so types and encodings set by xInitPartie before the
  // save are not lost.
  if (m_tabPartie.size() != n) m_tabPartie.resize(n, STPartie{0, 0});
  if (m_tabEncodage.size() != n) m_tabEncodage.resize(n, STEncodage{0, 0});

  // The header is assembled in memory and written in one call. The order of the lines below is the
  // file layout and must agree with the kV_ offsets used for reading.
  std::vector<u8> v;
  v.reserve(m_nLongueurEntete + 8);
  // A link of 0: this header ends the chain. xCreeVersion links its predecessor to it only after
  // the parts are written.
  PoseValeur<u64>(v, 0);
  PoseValeur<u32>(v, m_nLongueurEntete);
  PoseValeur<u32>(v, m_nVersionFormat);
  PoseValeur<u64>(v, kPOSITION_REPERTOIRE);
  // The distance to the sub-elements, 0 for none, in agreement with the members cleared above.
  PoseValeur<u64>(v, 0);
  PoseValeur<u32>(v, m_nVersionLecteur);
  Pose(v, kVERSION_ECRIVAIN, sizeof(kVERSION_ECRIVAIN));
  u8 abyTexte[kTAILLE_TEXTE_VERSION];
  TexteVersion(m_szVersionTexte, abyTexte);
  Pose(v, abyTexte, sizeof(abyTexte));
  PoseValeur<u32>(v, n);
  for (const STPartie& st : m_tabPartie) {
    PoseValeur<u8>(v, st.byType);
    PoseValeur<u32>(v, st.nTaille);
  }
  for (const STEncodage& st : m_tabEncodage) {
    PoseValeur<u32>(v, st.nInfo);
    PoseValeur<u32>(v, st.nPremierCode);
  }
  xWrite(oPosition, v.data(), static_cast<u32>(v.size()), nullptr);
  m_nNbPartieStockee = n;
  // No part of the new save is written yet; a part prepared for this save
  // keeps what xInitPartie gave it.
  for (std::size_t i = 0; i < n; ++i) {
    // m_tabLangue may be shorter than the number of parts or empty, so the index is tested first;
    // parts beyond its end count as not prepared.
    const bool bPrepare = i < m_tabLangue.size() && m_tabLangue[i].bPrepare != 0;
    if (bPrepare) {
      m_tabPartie[i].nTaille = kTAILLE_INCONNUE;
      continue;
    }
    m_tabPartie[i] = STPartie{kTYPE_NON_ECRIT, kTAILLE_INCONNUE};
    m_tabEncodage[i] = STEncodage{kTAILLE_INCONNUE, kTAILLE_INCONNUE};
  }
}

void CEltProjetFile::xWriteGeneralHeader(u32 nCompteur) {
  u32 nEcrit = 0;
  // The counter stands directly after the typed header, which is where s_dwGetCptEnreg looks for
  // it.
  xWrite(m_nTailleEntete, &nCompteur, sizeof(nCompteur), &nEcrit);
  if (nEcrit < sizeof(nCompteur)) __xErreur(nullptr, true, kMSG_ECRITURE_COMPTEUR, __pszNom());
  // This question must be asked before xWriteHeaderVersion, which sets m_nVersionFormat to the
  // supported version and so would hide a change of major.
  if (_bNeedUpdateHeaderOnSave()) {
    i64 nOffset = 0;
    CVJFile::xWriteHeader(&nOffset);
    _vUpdateHeaderOnSaveOk();
  }
  m_nNbPartieStockee = m_nNbPartie;
  xWriteHeaderVersion(m_oVersionCourante);
}

bool CEltProjetFile::_bNeedUpdateHeaderOnSave() {
  return _vbNeedUpdateHeaderOnSave() || nMajeure(m_nVersionSupportee) != nMajeure(m_nVersionFormat);
}

void CEltProjetFile::_xInitVersion0() { __xDebutSauvegarde(); }

// ---------------------------------------------------------------------------
// Saves

// A save starts: on a disk file opened for writing, in a new file beside the
// element holding everything before the current version; elsewhere in place.
void CEltProjetFile::__xDebutSauvegarde() {
  // If a new file is already open, because part 0 is added again before the save ended, it is
  // reused: its header is written afresh and what followed is cut off.
  if (m_pclSauvegarde == nullptr) __xOuvreSauvegarde();
  // Incremented after the new file is open, so that the counter is written there and overwrites
  // the copied one. The 61 used for the cut is the header's 53 plus the link's 8, which leaves the
  // target ending where part 0 begins.
  ++m_nCptEnreg;
  xWriteGeneralHeader(m_nCptEnreg);
  // The old parts of this version (and anything after them) are dropped.
  __xTronqueCible(m_oVersionCourante + 13 * static_cast<i64>(m_nNbPartie) + 61);
}

void CEltProjetFile::__xOuvreSauvegarde() {
  IXStream* piDonne = piGetStream();
  // Without a given stream the object must itself be open; with one, only a CDiskFile qualifies.
  // Each early return below leaves m_pclSauvegarde null, which makes the save go in place.
  const bool bDisque = piDonne == nullptr ? bIsOpen() : dynamic_cast<CDiskFile*>(piDonne) != nullptr;
  if (!bDisque || veGetAccess() == IXStream::ACCESS_LECTURE || pszGetName() == nullptr) return;
  const std::wstring sNom(pszGetName());
  std::string sModele;
  if (!plateforme::bWideVersUTF8((sNom + L".XXXXXX").c_str(), sModele)) return;
  // mkstemp replaces the six X in the string itself, hence the modifiable data(), and creates the
  // file so that the name is taken. The descriptor is closed because CXFile opens the file by its
  // path.
  const int fd = ::mkstemp(sModele.data());
  if (fd < 0) return;  // no room beside the element: the save goes in place
  ::close(fd);
  const std::wstring sTemp = plateforme::swUTF8VersWide(sModele.c_str());
  // The new file takes the element's permissions.
  struct stat st {};
  unsigned int nErreur = 0;
  if (CDiskFile::Unix_stat(sNom.c_str(), &st, &nErreur) == 0) {
    // mkstemp creates a file only its owner can use, so without this step a save would narrow
    // access to the element. The mask keeps the permission bits and drops the file type.
    CDiskFile::Unix_chmod(sTemp.c_str(), static_cast<unsigned short>(st.st_mode & 07777));
  }
  std::unique_ptr<CXFile> pclTemp(new CXFile());
  try {
    pclTemp->xOpen(sTemp.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
                   IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
    std::vector<u8> tab(kTAILLE_COPIE);
    // Copies the bytes before the current version in blocks: 150000 bytes go as 65536, 65536 and
    // 18928. For the first version this is only the typed header and the counter.
    for (i64 o = 0; o < m_oVersionCourante;) {
      const i64 nReste = m_oVersionCourante - o;
      const u32 n = nReste < kTAILLE_COPIE ? static_cast<u32>(nReste) : kTAILLE_COPIE;
      const u32 nLu = __nLit(o, tab.data(), n);
      if (nLu < n) __xErreurCourt(n, nLu, true, kMSG_CHAINE_VERSIONS, __pszNom());
      pclTemp->xWrite(o, tab.data(), n, nullptr);
      o += n;
    }
  } catch (...) {
    // m_pclSauvegarde is still null here, so after a failed copy no save is open and the element
    // has not been written to; only the partial file needs removing.
    pclTemp->Close();
    pclTemp.reset();
    CDiskFile::bDelete(sTemp.c_str());
    throw;
  }
  m_pclSauvegarde = pclTemp.release();
  m_sSauvegarde = sTemp;
}

// The last part is written: the new file replaces the element.
void CEltProjetFile::__xValideSauvegarde() {
  // A save made in place has nothing to replace and ends here.
  if (m_pclSauvegarde == nullptr) return;
  std::unique_ptr<CXFile> pclTemp(m_pclSauvegarde);
  // Cleared before the calls that may throw, so that no later write or __AbandonneSauvegarde
  // reaches a file this method is already disposing of.
  m_pclSauvegarde = nullptr;
  const std::wstring sTemp = m_sSauvegarde;
  m_sSauvegarde.clear();
  // The name is copied so that the steps after the close do not depend on what the close leaves of
  // it.
  const std::wstring sNom(pszGetName());
  try {
    // Flushing first brings out a failed write while the element is still untouched; the new file
    // is then deleted and the old contents stay.
    pclTemp->xFlush();
    pclTemp->Close();
  } catch (...) {
    pclTemp->Close();
    CDiskFile::bDelete(sTemp.c_str());
    __RelitApresEchec();
    throw;
  }
  pclTemp.reset();
  // The base class's Close is used because this class's own would empty the tables, which already
  // describe the version just written. For the same reason the element is reopened with
  // CXFile::xOpen, which does not go through xReadHeader.
  CVJFile::Close();
  CXError clErreur(fichiers::pstModule());
  const bool bRemplace = CDiskFile::bMove(sNom.c_str(), sTemp.c_str(), &clErreur);
  if (!bRemplace) CDiskFile::bDelete(sTemp.c_str());
  // The element is open again, the new one or, when it could not replace
  // it, the old one.
  CXFile::xOpen(sNom.c_str(), eGetAccesOuverture(), eGetShareOuverture(), IXStream::CREATE_OUVRE, eGetFlagOuverture(),
                nullptr);
  // The failure is thrown only now, after the element is open again and the tables match it, so
  // the caller gets back a usable object.
  if (!bRemplace) {
    __RelitApresEchec();
    fichiers::xLance(clErreur);
  }
}

// After a save that could not replace the element, what is known of the
// current version comes from the element again.
void CEltProjetFile::__RelitApresEchec() {
  try {
    u32 nCompteur = 0;
    // The save had incremented the counter in memory; this takes back the value the element holds.
    // After a short read the member is left alone.
    if (__nLit(m_nTailleEntete, &nCompteur, sizeof(nCompteur)) == sizeof(nCompteur)) m_nCptEnreg = nCompteur;
    xReadHeaderVersion(m_oVersionCourante);
  } catch (...) {
    // The caller has the save's failure; a damaged element shows at the next read.
  }
}

// Closes and deletes the new file of an unfinished save. With no such file it does nothing, so
// Close and the destructor may both call it.
void CEltProjetFile::__AbandonneSauvegarde() {
  if (m_pclSauvegarde == nullptr) return;
  m_pclSauvegarde->Close();
  delete m_pclSauvegarde;
  m_pclSauvegarde = nullptr;
  CDiskFile::bDelete(m_sSauvegarde.c_str());
  m_sSauvegarde.clear();
}

// ---------------------------------------------------------------------------
// Parts

void CEltProjetFile::SetNbPartie(u32 n) {
  // Only memory changes here; the file gets the new count with the next version header. Added
  // parts start with zeroes.
  m_tabPartie.resize(n, STPartie{0, 0});
  if (!m_tabEncodage.empty()) m_tabEncodage.resize(n, STEncodage{0, 0});
  m_nNbPartie = n;
  // Preparations are dropped, so SetNbPartie has to come before the xInitPartie calls and not
  // between them.
  m_tabLangue.clear();
}

// Announces a part without writing anything: its type, its encoding and how many languages will
// follow. xWriteHeaderVersion keeps the type and encoding of a part prepared this way, and
// xAddPartie uses the number of languages to reserve the language directory.
void CEltProjetFile::xInitPartie(int nPartie, u8 byType, int nLangues, u32 nInfoEncodage, u32 nPremierCode) {
  if (nPartie < 0 || static_cast<u32>(nPartie) >= m_nNbPartie) {
    __xErreur(nullptr, false, kMSG_PARTIE, nPartie);
  }
  const std::size_t i = static_cast<std::size_t>(nPartie);
  if (m_tabPartie.size() < m_nNbPartie) m_tabPartie.resize(m_nNbPartie, STPartie{0, 0});
  if (m_tabEncodage.size() < m_nNbPartie) m_tabEncodage.resize(m_nNbPartie, STEncodage{0, 0});
  if (m_tabLangue.size() < m_nNbPartie) m_tabLangue.resize(m_nNbPartie, STEtatLangue{0, 0, 0});
  m_tabPartie[i].byType = byType;
  m_tabEncodage[i] = STEncodage{nInfoEncodage, nPremierCode};
  // Prepared, this many languages announced, none written. A negative count becomes 0, and then
  // xAddPartie refuses a single language for a multi-language part.
  m_tabLangue[i] = STEtatLangue{1, static_cast<u32>(nLangues > 0 ? nLangues : 0), 0};
}

// Packs a buffer's methods into one number: packing in the low bits, encryption from bit 4. A pack
// value of 2 with encryption 3 gives 0x32, which xCreeVersion takes apart with & 3 and >> 4.
// Methods outside the tested values leave their bits at 0, as does a null buffer.
u32 CEltProjetFile::_s_nRecupEncodageBuffer(CVJBuffer* pcl) {
  if (pcl == nullptr) return 0;
  u32 n = 0;
  const CVJBuffer::eBUFFER_PACKMETHOD ePack = pcl->eGetPackMethod();
  if (ePack == CVJBuffer::BUFFER_PACK_1 || ePack == CVJBuffer::BUFFER_PACK_2) n |= static_cast<u32>(ePack);
  const u32 nCrypt = pcl->eGetCryptMethod();
  if (nCrypt >= 1 && nCrypt <= 3) n |= nCrypt << 4;
  return n;
}

// Only a prepared multi-language part can be incomplete: with 3 languages announced it is complete
// once 3 are written. xAddPartie uses this to decide when the last part ends the save.
bool CEltProjetFile::__bPartieComplete(int nPartie) const {
  const std::size_t i = static_cast<std::size_t>(nPartie);
  if (i >= m_tabLangue.size() || m_tabLangue[i].bPrepare == 0) return true;
  if ((m_tabPartie[i].byType & kBIT_MULTILANGUE) == 0) return true;
  return m_tabLangue[i].nEcrites >= m_tabLangue[i].nAnnoncees;
}

// Rewrites one part's two entries in the directory of the current header. With 3 parts, part 1 has
// its type and size at directory + 9 and its encoding at directory + 27, after all the 5-byte
// entries.
void CEltProjetFile::__xEcritEntreesPartie(int nPartie) {
  const std::size_t i = static_cast<std::size_t>(nPartie);
  u8 aby[kTAILLE_ENTREE_PARTIE];
  aby[0] = m_tabPartie[i].byType;
  std::memcpy(aby + 1, &m_tabPartie[i].nTaille, 4);
  xWrite(m_oRepertoire + 4 + kTAILLE_ENTREE_PARTIE * static_cast<i64>(nPartie), aby, sizeof(aby), nullptr);
  u32 ab[2] = {m_tabEncodage[i].nInfo, m_tabEncodage[i].nPremierCode};
  xWrite(m_oRepertoire + 4 + kTAILLE_ENTREE_PARTIE * static_cast<i64>(m_nNbPartie) +
             kTAILLE_ENTREE_ENCODAGE * static_cast<i64>(nPartie),
         ab, sizeof(ab), nullptr);
}

// Writes a part, or one language of it, after the parts already written. Part 0 begins the save
// and the last part, once complete, ends it. With nLangue 0 the buffer is the whole part; for a
// multi-language part it must then include the language directory, as in the copies made by
// xCreeVersion.
void CEltProjetFile::xAddPartie(int nPartie, CVJBuffer* pcl, int nLangue) {
  if (pcl == nullptr || nPartie < 0 || static_cast<u32>(nPartie) >= m_nNbPartie ||
      m_tabPartie.size() < m_nNbPartie) {
    __xErreur(nullptr, false, kMSG_PARTIE, nPartie);
  }
  if (m_tabEncodage.size() < m_nNbPartie) m_tabEncodage.resize(m_nNbPartie, STEncodage{0, 0});
  const std::size_t i = static_cast<std::size_t>(nPartie);
  const bool bPrepare = i < m_tabLangue.size() && m_tabLangue[i].bPrepare != 0;
  // Part 0 starts a save, unless one of its languages is already written.
  if (nPartie == 0 && !(bPrepare && m_tabLangue[0].nEcrites > 0)) __xDebutSauvegarde();
  // Taken only now, since starting a save may resize m_tabPartie and would leave an earlier
  // reference dangling.
  STPartie& st = m_tabPartie[i];
  // A part that was not prepared with xInitPartie gets type 0 in place of the marker for unwritten
  // parts.
  if (st.byType == kTYPE_NON_ECRIT) st.byType = 0;
  i64 oPartie = 0;
  if (!__bPositionPartie(nPartie, &oPartie)) __xErreur(nullptr, false, kMSG_PARTIE, nPartie);

  // Coding comes before the size is taken, because the tables record the size of the coded bytes
  // as they lie in the file.
  if (!pcl->bIsCoded()) pcl->__CodeBuffer();
  pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const u64 nCode = pcl->dwGetSize();
  i64 oDonnees = oPartie;
  if (nLangue != 0 && (st.byType & kBIT_MULTILANGUE) != 0) {
    STEtatLangue* pst = bPrepare ? &m_tabLangue[i] : nullptr;
    // A single language needs a place in the directory, whose size is fixed when the first
    // language is written; hence the refusal of a part not announced or already full.
    if (pst == nullptr || pst->nEcrites >= pst->nAnnoncees) {
      wchar_t szDebug[96];
      std::swprintf(szDebug, 96, L"##(CEltProjetFile)-Langues annoncees=<%u>, langues ecrites=<%u>##",
                    pst != nullptr ? pst->nAnnoncees : 0u, pst != nullptr ? pst->nEcrites : 0u);
      __xErreur(szDebug, false, kMSG_PARTIE, nPartie);
    }
    // With 3 languages the directory takes 6 + 3 * 6 = 24 bytes and the part's size starts at 24.
    // A first language of 100 bytes goes at +24 and brings the size to 124, which is where the
    // second one starts.
    if (pst->nEcrites == 0) {
      // The language directory, its entries filled as the languages come.
      std::vector<u8> v(kTAILLE_TETE_LANGUES + kTAILLE_ENTREE_LANGUE * static_cast<std::size_t>(pst->nAnnoncees), 0);
      const u16 m = static_cast<u16>(pst->nAnnoncees);
      std::memcpy(v.data() + 4, &m, 2);
      xWrite(oPartie, v.data(), static_cast<u32>(v.size()), nullptr);
      st.nTaille = static_cast<u32>(v.size());
    }
    // The size of a part is a u32 in the file, so a language that would push the total beyond it
    // is refused before anything of it is written.
    if (static_cast<u64>(st.nTaille) + nCode > 0xFFFFFFFFull) __xErreur(nullptr, false, kMSG_PARTIE, nPartie);
    stPARTIEMULTILANGUE stEntree{static_cast<u16>(nLangue), static_cast<u32>(nCode)};
    xWrite(oPartie + kTAILLE_TETE_LANGUES + kTAILLE_ENTREE_LANGUE * static_cast<i64>(pst->nEcrites), &stEntree,
           sizeof(stEntree), nullptr);
    oDonnees = oPartie + st.nTaille;
    st.nTaille += static_cast<u32>(nCode);
    // Counted after its directory entry is written, since the count is also the index of that
    // entry.
    ++pst->nEcrites;
  } else {
    st.nTaille = static_cast<u32>(nCode);
    // A part written whole is complete, whatever languages it holds.
    if (bPrepare) m_tabLangue[i].nEcrites = m_tabLangue[i].nAnnoncees;
  }
  // A part has a single encoding entry, so with several languages the values of the one written
  // last remain.
  m_tabEncodage[i] = STEncodage{_s_nRecupEncodageBuffer(pcl), static_cast<u32>(pcl->dwGetFirstCodedByte())};
  __xEcritEntreesPartie(nPartie);
  pcl->xToFile(this, oDonnees, nullptr);
  // Only the last part can end the save. The preparations are cleared first, so that they do not
  // carry over into the next save.
  if (static_cast<u32>(nPartie) == m_nNbPartie - 1 && __bPartieComplete(nPartie)) {
    m_tabLangue.clear();
    __xValideSauvegarde();
  }
}

// Replaces a part where it lies, without starting a save or advancing the counter.
void CEltProjetFile::xEcrasePartie(int nPartie, CVJBuffer* pcl) {
  i64 oPartie = 0;
  if (pcl == nullptr || !__bPositionPartie(nPartie, &oPartie)) __xErreur(nullptr, false, kMSG_PARTIE, nPartie);
  if (!pcl->bIsCoded()) pcl->__CodeBuffer();
  pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const u64 nCode = pcl->dwGetSize();
  const std::size_t i = static_cast<std::size_t>(nPartie);
  const bool bDerniere = static_cast<u32>(nPartie) == m_nNbPartie - 1;
  // Later parts are found by adding up sizes, so a part in the middle must keep its size to the
  // byte. The last part has none after it and may change.
  if (!bDerniere && nCode != m_tabPartie[i].nTaille) {
    wchar_t szDebug[96];
    std::swprintf(szDebug, 96, L"##(CEltProjetFile)-Taille partie=<%u>, nouvelle taille=<%u>##",
                  m_tabPartie[i].nTaille, static_cast<u32>(nCode));
    __xErreur(szDebug, false, kMSG_PARTIE, nPartie);
  }
  if (m_tabEncodage.size() < m_nNbPartie) m_tabEncodage.resize(m_nNbPartie, STEncodage{0, 0});
  if (m_tabPartie[i].byType == kTYPE_NON_ECRIT) m_tabPartie[i].byType = 0;
  m_tabPartie[i].nTaille = static_cast<u32>(nCode);
  m_tabEncodage[i] = STEncodage{_s_nRecupEncodageBuffer(pcl), static_cast<u32>(pcl->dwGetFirstCodedByte())};
  __xEcritEntreesPartie(nPartie);
  pcl->xToFile(this, oPartie, nullptr);
  // Moves the end to the last part's new size, so that a shorter part leaves no old bytes behind
  // it.
  if (bDerniere) __xTronqueCible(oPartie + static_cast<i64>(nCode));
}

// Reads a part's language directory: a u32 that must be 0, the number of languages, then the
// entries. On failure it does not throw but gives back the expected and read counts, since the
// callers report them differently; on success those two are not set.
bool CEltProjetFile::__bLitRepertoireLangue(i64 oPartie, std::vector<stPARTIEMULTILANGUE>* pTab, u32* pnAttendu,
                                            u32* pnLu) {
  u32 nZero = 0xFFFFFFFF;
  u32 nLu = __nLit(oPartie, &nZero, 4);
  if (nLu < 4 || nZero != 0) {
    *pnAttendu = 4;
    *pnLu = nLu;
    return false;
  }
  u16 m = 0;
  nLu = __nLit(oPartie + 4, &m, 2);
  if (nLu < 2) {
    *pnAttendu = 2;
    *pnLu = nLu;
    return false;
  }
  // The number is a u16, so the table stays below 400 KB whatever the file holds. Zero languages
  // is accepted and gives an empty table.
  pTab->assign(m, stPARTIEMULTILANGUE{0, 0});
  const u32 nOctets = kTAILLE_ENTREE_LANGUE * static_cast<u32>(m);
  nLu = __nLit(oPartie + kTAILLE_TETE_LANGUES, pTab->data(), nOctets);
  if (nLu < nOctets) {
    *pnAttendu = nOctets;
    *pnLu = nLu;
    return false;
  }
  return true;
}

// Chooses the entry for a language and adds up the sizes before it. When no rule finds the
// language, entry 0 is used, so a result of 0 or more does not prove that the language is present.
// -1 means an empty table or an offset too large for u32.
int CEltProjetFile::__nEntreeLangue(const std::vector<stPARTIEMULTILANGUE>& tab, int nLangue, ELangePreferee e,
                                    u32* pnDecalage) {
  if (tab.empty()) return -1;
  const std::size_t m = tab.size();
  std::size_t k = 0;  // entry 0 unless a rule finds another
  const auto nCherche = [&](int n) -> int {
    for (std::size_t j = 0; j < m; ++j) {
      if (tab[j].wLangue == n) return static_cast<int>(j);
    }
    return -1;
  };
  if (nLangue < 0) {
    // The last of the first |L| - 1 entries.
    const u64 nScan = static_cast<u64>(-static_cast<i64>(nLangue)) - 1;
    // For -3 the first 2 entries are scanned and the result is entry 1; for -10 with 4 entries the
    // scan is cut to 4 and gives entry 3; for -1 nothing is scanned and entry 0 stays.
    if (nScan > 0) k = static_cast<std::size_t>(nScan < m ? nScan : m) - 1;
  } else if (nLangue == 0) {
    // There is no break, so when several entries have language 0 the last one wins, whereas
    // nCherche returns the first match.
    for (std::size_t j = 0; j < m; ++j) {
      if (tab[j].wLangue == 0) k = j;
    }
  } else {
    int j = nCherche(nLangue);
    // The preferences are tried only when the language itself is absent, and only for numbers that
    // have a row in the table. The row is in order of preference and a 0 ends it early.
    if (j < 0 && e == LANGUE_PREFEREE_TABLE && nLangue < kNB_LANGUES_PREFEREES) {
      for (u32 nPrefere : geTabLanguePreferee[nLangue]) {
        if (nPrefere == 0) break;
        if ((j = nCherche(static_cast<int>(nPrefere))) >= 0) break;
      }
    }
    if (j >= 0) k = static_cast<std::size_t>(j);
  }
  u64 nDecalage = 0;
  for (std::size_t j = 0; j < k; ++j) nDecalage += tab[j].nTaille;
  if (nDecalage > 0xFFFFFFFFull) return -1;
  *pnDecalage = static_cast<u32>(nDecalage);
  return static_cast<int>(k);
}

// Where a part, or one language of it, lies; throws message 28239.
void CEltProjetFile::__xLitPartie(int nPartie, int nLangue, int* pnLangueTrouvee, ELangePreferee e,
                                  bool bPartieEntiere, i64* po, u32* pn) {
  i64 oPartie = 0;
  if (!__bPositionPartie(nPartie, &oPartie)) __xErreur(nullptr, true, kMSG_PARTIE, nPartie);
  const STPartie& st = m_tabPartie[static_cast<std::size_t>(nPartie)];
  // Here the result is the part as stored, language directory included if it has one.
  // *pnLangueTrouvee is not written on this path, so a caller must give it a value first.
  if ((nLangue == 0 && bPartieEntiere) || (st.byType & kBIT_MULTILANGUE) == 0) {
    *po = oPartie;
    *pn = st.nTaille;
    return;
  }
  std::vector<stPARTIEMULTILANGUE> tab;
  u32 nAttendu = 0;
  u32 nLu = 0;
  if (!__bLitRepertoireLangue(oPartie, &tab, &nAttendu, &nLu)) __xErreurCourt(nAttendu, nLu, true, kMSG_PARTIE, nPartie);
  u32 nDecalage = 0;
  // The languages' data starts after the directory. With 3 languages of 100, 50 and 70 bytes, the
  // third lies at the part + 24 + 150.
  const int k = __nEntreeLangue(tab, nLangue, e, &nDecalage);
  if (k < 0) __xErreurCourt(kTAILLE_ENTREE_LANGUE, 0, true, kMSG_PARTIE, nPartie);
  *po = oPartie + kTAILLE_TETE_LANGUES + kTAILLE_ENTREE_LANGUE * static_cast<i64>(tab.size()) + nDecalage;
  *pn = tab[static_cast<std::size_t>(k)].nTaille;
  if (pnLangueTrouvee != nullptr) *pnLangueTrouvee = tab[static_cast<std::size_t>(k)].wLangue;
}

void CEltProjetFile::_xGetOffsetTailleMulti(int nPartie, int nLangue, i64* po, u32* pn, int* pnLangueTrouvee,
                                           ELangePreferee e) {
  i64 o = 0;
  u32 n = 0;
  // The false makes language 0 choose an entry of a multi-language part, where xGetPartie would
  // return the whole part.
  __xLitPartie(nPartie, nLangue, pnLangueTrouvee, e, false, &o, &n);
  if (po != nullptr) *po = o;
  if (pn != nullptr) *pn = n;
}

void CEltProjetFile::xGetPartie(int nPartie, CSimpleBuffer* pcl, int nLangue, int* pnLangueTrouvee,
                                ELangePreferee e) {
  i64 o = 0;
  u32 n = 0;
  __xLitPartie(nPartie, nLangue, pnLangueTrouvee, e, true, &o, &n);
  // The bytes must be in the file before room is taken for them.
  const i64 nTaille = __oTailleFichier();
  // The position is tested first because nTaille - o would be negative beyond the end and become a
  // huge unsigned number that lets any size through.
  if (o > nTaille || static_cast<u64>(n) > static_cast<u64>(nTaille - o)) {
    __xErreurCourt(n, static_cast<u32>(o < nTaille ? nTaille - o : 0), true, kMSG_PARTIE, nPartie);
  }
  pcl->SetSize(n);
  const u32 nLu = __nLit(o, pcl->pGetData(), n);
  if (nLu < n) __xErreurCourt(n, nLu, true, kMSG_PARTIE, nPartie);
}

void CEltProjetFile::xGetPartie(int nPartie, CVJBuffer* pcl, int nLangue, int* pnLangueTrouvee, ELangePreferee e) {
  i64 o = 0;
  u32 n = 0;
  __xLitPartie(nPartie, nLangue, pnLangueTrouvee, e, true, &o, &n);
  const i64 nTaille = __oTailleFichier();
  if (o > nTaille || static_cast<u64>(n) > static_cast<u64>(nTaille - o)) {
    __xErreurCourt(n, static_cast<u32>(o < nTaille ? nTaille - o : 0), true, kMSG_PARTIE, nPartie);
  }
  unsigned int nLu = 0;
  pcl->xSetAllFromFile(this, n, o, &nLu);
  if (nLu < n) __xErreurCourt(n, nLu, true, kMSG_PARTIE, nPartie);
}

// For a bad index or a failed read the answer depends on the request: 0 for the whole part,
// kTAILLE_INCONNUE for a language. A language the part lacks gives the size of its first entry,
// following __nEntreeLangue.
u32 CEltProjetFile::dwGetTaillePartie(int nPartie, int nLangue) {
  if (nPartie < 0 || static_cast<u32>(nPartie) >= m_nNbPartie || static_cast<std::size_t>(nPartie) >= m_tabPartie.size()) {
    return nLangue == 0 ? 0 : kTAILLE_INCONNUE;
  }
  if (nLangue == 0) return m_tabPartie[static_cast<std::size_t>(nPartie)].nTaille;
  try {
    i64 o = 0;
    u32 n = 0;
    __xLitPartie(nPartie, nLangue, nullptr, LANGUE_PREFEREE_AUCUNE, true, &o, &n);
    return n;
  } catch (const CXError&) {
    return kTAILLE_INCONNUE;
  }
}

i64 CEltProjetFile::oGetOffsetPartie(int nPartie) {
  i64 o = 0;
  // 0 can serve as the failure value, since a part always has a version header in front of it.
  return __bPositionPartie(nPartie, &o) ? o : 0;
}

i64 CEltProjetFile::oGetOffsetPartieMulti(int nPartie, int nLangue) {
  if (nLangue == 0) return oGetOffsetPartie(nPartie);
  try {
    i64 o = 0;
    u32 n = 0;
    __xLitPartie(nPartie, nLangue, nullptr, LANGUE_PREFEREE_AUCUNE, true, &o, &n);
    return o;
  } catch (const CXError&) {
    return kTAILLE_INCONNUE;
  }
}

// The type is the low four bits; the full byte from byGetOptionPartie also carries the option
// bits.
u8 CEltProjetFile::byGetTypePartie(int nPartie) const { return byGetOptionPartie(nPartie) & 0x0F; }

u8 CEltProjetFile::byGetOptionPartie(int nPartie) const {
  if (nPartie < 0 || static_cast<std::size_t>(nPartie) >= m_tabPartie.size()) return 0;
  return m_tabPartie[static_cast<std::size_t>(nPartie)].byType;
}

u32 CEltProjetFile::nGetInfoEncodagePartie(int nPartie) const {
  if (nPartie < 0 || static_cast<std::size_t>(nPartie) >= m_tabEncodage.size()) return 0;
  return m_tabEncodage[static_cast<std::size_t>(nPartie)].nInfo;
}

u32 CEltProjetFile::nGetOffsetEncodagePartie(int nPartie) const {
  if (nPartie < 0 || static_cast<std::size_t>(nPartie) >= m_tabEncodage.size()) return 0;
  return m_tabEncodage[static_cast<std::size_t>(nPartie)].nPremierCode;
}

// Compares only the low four bits, so options such as multi-language do not matter, and returns
// the first part that matches.
int CEltProjetFile::nType2Partie(u8 byType) const {
  for (std::size_t i = 0; i < m_tabPartie.size() && i < m_nNbPartie; ++i) {
    if ((m_tabPartie[i].byType & 0x0F) == (byType & 0x0F)) return static_cast<int>(i);
  }
  return -1;
}

bool CEltProjetFile::bPartieVJL(int nPartie) const {
  if (nPartie < 0 || static_cast<std::size_t>(nPartie) >= m_tabPartie.size()) return false;
  const u8 byType = byGetTypePartie(nPartie);
  // Type 0 counts only for part 1; part 0 with type 0 gives false.
  return byType == 1 || byType == 3 || (byType == 0 && nPartie == 1);
}

// A part without a language directory, or an index out of range, counts as one language. An
// unreadable directory throws instead.
int CEltProjetFile::xnNbLanguePartie(int nPartie) {
  if (nPartie < 0 || static_cast<std::size_t>(nPartie) >= m_tabPartie.size() ||
      (m_tabPartie[static_cast<std::size_t>(nPartie)].byType & kBIT_MULTILANGUE) == 0) {
    return 1;
  }
  i64 oPartie = 0;
  if (!__bPositionPartie(nPartie, &oPartie)) return 1;
  std::vector<stPARTIEMULTILANGUE> tab;
  u32 nAttendu = 0;
  u32 nLu = 0;
  if (!__bLitRepertoireLangue(oPartie, &tab, &nAttendu, &nLu)) {
    wchar_t szDebug[96];
    std::swprintf(szDebug, 96, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", nAttendu, nLu);
    __xErreurDebug(szDebug);
  }
  return static_cast<int>(tab.size());
}

// The caller supplies an array with room for as many languages as xnNbLanguePartie reports. A part
// that is not multi-language throws here, although that method answers 1 for it.
void CEltProjetFile::xGetLanguePartie(int nPartie, u16* pwLangues) {
  wchar_t szDebug[96];
  i64 oPartie = 0;
  if (nPartie < 0 || static_cast<std::size_t>(nPartie) >= m_tabPartie.size() ||
      (m_tabPartie[static_cast<std::size_t>(nPartie)].byType & kBIT_MULTILANGUE) == 0 ||
      !__bPositionPartie(nPartie, &oPartie)) {
    std::swprintf(szDebug, 96, L"##(CEltProjetFile)-Partie non multilingue=<%d>##", nPartie);
    __xErreurDebug(szDebug);
  }
  std::vector<stPARTIEMULTILANGUE> tab;
  u32 nAttendu = 0;
  u32 nLu = 0;
  if (!__bLitRepertoireLangue(oPartie, &tab, &nAttendu, &nLu)) {
    std::swprintf(szDebug, 96, L"##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##", nAttendu, nLu);
    __xErreurDebug(szDebug);
  }
  for (std::size_t i = 0; i < tab.size(); ++i) pwLangues[i] = tab[i].wLangue;
}

// On success the caller owns the array and releases it with delete[], even when it has no entries.
// The outputs are set only on success, and every exception becomes false.
bool CEltProjetFile::bGetInfoLanguePartie(int nPartie, stPARTIEMULTILANGUE** ppEntrees, u32* pnNombre, u32* pnTaille) {
  if (ppEntrees == nullptr || pnNombre == nullptr || pnTaille == nullptr) return false;
  if (nPartie < 0 || static_cast<std::size_t>(nPartie) >= m_tabPartie.size() ||
      (m_tabPartie[static_cast<std::size_t>(nPartie)].byType & kBIT_MULTILANGUE) == 0) {
    return false;
  }
  try {
    i64 oPartie = 0;
    if (!__bPositionPartie(nPartie, &oPartie)) return false;
    std::vector<stPARTIEMULTILANGUE> tab;
    u32 nAttendu = 0;
    u32 nLu = 0;
    if (!__bLitRepertoireLangue(oPartie, &tab, &nAttendu, &nLu)) return false;
    stPARTIEMULTILANGUE* p = new stPARTIEMULTILANGUE[tab.size()];
    if (!tab.empty()) std::memcpy(static_cast<void*>(p), tab.data(), tab.size() * sizeof(stPARTIEMULTILANGUE));
    *ppEntrees = p;
    *pnNombre = static_cast<u32>(tab.size());
    *pnTaille = kTAILLE_ENTREE_LANGUE * static_cast<u32>(tab.size()) + kTAILLE_TETE_LANGUES;
    return true;
  } catch (...) {
    return false;
  }
}

// Takes the u32 at byte 32 of the header and adds the 32 bytes before it, so at least 36 bytes
// must be readable at pDebut.
u32 CEltProjetFile::dwGetTailleEntete(const void* pDebut) {
  return dwLitU32(static_cast<const u8*>(pDebut) + 32) + 32;
}

// ---------------------------------------------------------------------------
// Versions

int CEltProjetFile::xnNbVersion() {
  // The chain is walked in the file at each call, so versions created or removed since the opening
  // are counted.
  std::vector<i64> tab;
  xLectureOffsetVersion(m_oPremiereVersion, &tab);
  return static_cast<int>(tab.size());
}

i64 CEltProjetFile::xoGetOffsetVersion(int nVersion) {
  std::vector<i64> tab;
  xLectureOffsetVersion(m_oPremiereVersion, &tab);
  // For versions at 100 and 900, 0 gives 900, 1 gives 100, and 3 gives 0, meaning no such version.
  if (nVersion < 0 || static_cast<std::size_t>(nVersion) > tab.size()) return 0;
  return nVersion == 0 ? tab.back() : tab[static_cast<std::size_t>(nVersion - 1)];
}

// Appends a copy of the current version at the end of the file and makes it current. The old
// tables are copied first, because writing the new header overwrites the members. The link from
// the last version is written at the very end, so until then the chain does not include the new
// version.
void CEltProjetFile::xCreeVersion() {
  std::vector<i64> tabVersions;
  xLectureOffsetVersion(m_oPremiereVersion, &tabVersions);
  const i64 oDerniere = tabVersions.back();
  const i64 oFin = __oTailleFichier();
  // The version that was current, as it stands in the file.
  const i64 oAncienne = m_oVersionCourante;
  const u32 nAncienneLongueur = m_nLongueurEntete;
  const std::vector<STPartie> tabAnciennes = m_tabPartie;
  const std::vector<STEncodage> tabAnciensEncodages = m_tabEncodage;
  const u32 n = m_nNbPartie;

  // Leftover preparations would make the header keep their types and encodings for parts that are
  // about to be copied.
  m_tabLangue.clear();
  xWriteHeaderVersion(oFin);
  // Uses the saved length: the old header may have another format and size than the one just
  // written. The position then advances with the old sizes.
  u64 oPartie = static_cast<u64>(oAncienne) + nAncienneLongueur + 8;
  for (u32 i = 0; i < n; ++i) {
    const STPartie& st = tabAnciennes[i];
    const STEncodage stEnc = i < tabAnciensEncodages.size() ? tabAnciensEncodages[i] : STEncodage{0, 0};
    // A buffer with the part's methods, so that the copy keeps its encoding.
    CVJBuffer cl(static_cast<CVJBuffer::eBUFFER_CRYPTMETHOD>((stEnc.nInfo >> 4) & 3),
                 static_cast<CVJBuffer::eBUFFER_PACKMETHOD>(stEnc.nInfo & 3), 0, 4096);
    cl.DefineFirstCodedByte(stEnc.nPremierCode);
    // The first test keeps the subtraction in the second from wrapping around.
    if (oPartie > static_cast<u64>(oFin) || st.nTaille > static_cast<u64>(oFin) - oPartie) {
      __xErreurCourt(st.nTaille, 0, true, kMSG_PARTIE, static_cast<int>(i));
    }
    unsigned int nLu = 0;
    cl.xSetAllFromFile(this, st.nTaille, static_cast<long long>(oPartie), &nLu);
    if (nLu < st.nTaille) __xErreurCourt(st.nTaille, nLu, true, kMSG_PARTIE, static_cast<int>(i));
    int nLangues = 0;
    // The number of languages is the u16 at byte 4 of the part, read only if the copy is long
    // enough for the directory's head.
    if ((st.byType & kBIT_MULTILANGUE) != 0 && cl.dwGetSize() >= kTAILLE_TETE_LANGUES) {
      u16 m = 0;
      std::memcpy(&m, cl.pGetBuffer() + 4, 2);
      nLangues = m;
    }
    xInitPartie(static_cast<int>(i), st.byType, nLangues, stEnc.nInfo, stEnc.nPremierCode);
    // Language 0 writes the part whole, directory included. Part 0 starts a save, which marks the
    // unprepared parts as unwritten; for that reason each part is prepared just before it is
    // added.
    xAddPartie(static_cast<int>(i), &cl, 0);
    oPartie += st.nTaille;
  }
  m_nVersionDemandee = 0;
  // Measured from the last version of the chain, which need not be the one copied. With that
  // version at 100 and the file formerly 900 bytes long, the link is 800.
  __xEcritU64(oDerniere + kV_LIEN, static_cast<u64>(oFin - oDerniere));
}

// Removes a version from the chain, 0 being the last. An unknown number, or the only version,
// gives false.
bool CEltProjetFile::xSupprimeVersion(int nVersion) {
  std::vector<i64> tab;
  xLectureOffsetVersion(m_oPremiereVersion, &tab);
  if (nVersion < 0 || static_cast<std::size_t>(nVersion) > tab.size()) return false;
  const std::size_t k = nVersion == 0 ? tab.size() - 1 : static_cast<std::size_t>(nVersion - 1);
  const i64 oVersion = tab[k];
  u64 nLien = 0;
  if (__nLit(oVersion + kV_LIEN, &nLien, sizeof(nLien)) < sizeof(nLien)) return false;
  const i64 nTaille = __oTailleFichier();
  // Links are distances, so they survive the move. With versions at 100, 400 and 900, removing the
  // second moves the bytes from 900 down to 400, and the first one's link of 300 then leads to the
  // old third version.
  if (nLien != 0) {
    // Everything after the version moves down over it, through one buffer.
    const i64 oSuite = oVersion + static_cast<i64>(nLien);
    if (oSuite > nTaille) return false;
    const u64 nDeplace = static_cast<u64>(nTaille - oSuite);
    // The tail goes through one read and one write whose counts are u32, so a longer one is
    // refused before anything changes.
    if (nDeplace > 0xFFFFFFFFull) return false;
    std::vector<u8> v(static_cast<std::size_t>(nDeplace));
    const u32 nLu = __nLit(oSuite, v.data(), static_cast<u32>(nDeplace));
    if (nLu < nDeplace) __xErreurCourt(static_cast<u32>(nDeplace), nLu, true, kMSG_CHAINE_VERSIONS, __pszNom());
    xWrite(oVersion, v.data(), static_cast<u32>(nDeplace), nullptr);
    xSetSize(nTaille - static_cast<i64>(nLien), IXStream::GROW_TAILLE);
    // A current version behind the removed one has moved by the same distance, so its positions
    // are corrected without reading it again. Positions before the removed version stay valid.
    if (m_oVersionCourante > oVersion) {
      m_oVersionCourante -= static_cast<i64>(nLien);
      m_oRepertoire -= static_cast<i64>(nLien);
      if (m_oSousElement != 0) m_oSousElement -= static_cast<i64>(nLien);
    } else if (m_oVersionCourante == oVersion) {
      xReadHeaderVersion(oVersion);  // the version that followed
    }
    return true;
  }
  // A link of 0 makes this the last version, so with at least two in the chain k - 1 exists.
  if (tab.size() < 2) return false;
  const i64 oPrecedente = tab[k - 1];
  // The predecessor becomes the end of the chain before the file is cut, so its link does not lead
  // beyond the end if the cut fails.
  __xEcritU64(oPrecedente + kV_LIEN, 0);
  xSetSize(oVersion, IXStream::GROW_TAILLE);
  if (m_oVersionCourante == oVersion) {
    // A number that no longer exists goes back to 0, the last version: with 3 versions before the
    // removal, 3 is reset and 2 is kept.
    if (m_nVersionDemandee > static_cast<int>(tab.size()) - 1) m_nVersionDemandee = 0;
    xReadHeaderVersion(oPrecedente);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Class functions

u32 CEltProjetFile::s_dwGetCptEnreg(const wchar_t* pszNom) {
  try {
    // Opened as a plain CVJFile, so neither the chain nor the parts are read; the counter is the
    // first u32 after the typed header. Any failure gives 0, while a new element's counter starts
    // at 1.
    CVJFile cl(kTYPE_TOUS);
    cl.xOpen(pszNom, FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN);
    u32 nCompteur = 0;
    u32 nLu = 0;
    cl.xRead(cl.nGetTailleEntete(), &nCompteur, sizeof(nCompteur), &nLu);
    cl.Close();
    return nLu == sizeof(nCompteur) ? nCompteur : 0;
  } catch (...) {
    return 0;
  }
}

// The text of the first version as this file writes it: typed header, save
// counter, then the version header's text at V+46.
bool CEltProjetFile::s_bGetVersionVI(const wchar_t* pszNom, CTString* pclTexte) {
  if (pclTexte == nullptr) return false;
  try {
    CVJFile cl(kTYPE_TOUS);
    cl.xOpen(pszNom, FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN);
    u8 aby[kTAILLE_TEXTE_VERSION];
    u32 nLu = 0;
    // The 4 skips the save counter, so the text lies 50 bytes after the typed header. The format
    // of the version is not looked at.
    cl.xRead(static_cast<i64>(cl.nGetTailleEntete()) + 4 + kV_TEXTE, aby, kTAILLE_TEXTE_VERSION, &nLu);
    cl.Close();
    if (nLu < kTAILLE_TEXTE_VERSION) return false;
    wchar_t sz[kTAILLE_TEXTE_VERSION];
    // A stored text that LitTexteVersion rejects comes out empty and the result is still true;
    // false is for a null pointer, a short read or a file that cannot be opened.
    LitTexteVersion(aby, sz);
    pclTexte->Set(sz);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vj
