// The client/server form of a replication configuration and of the
// schedule it holds (see CKLRSConfig.h and CPlanification.h).
#include "db/clientserver/CKLRSConfig.h"

#include <cwchar>
#include <new>

#include "db/clientserver/CRSConfig.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/crypto/CSHA.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

// Sizes the buffer that FinalDigest fills, so it must match the 256 bits (32 bytes) that SHA-256
// yields.
constexpr u32 kRS_TAILLE_EMPREINTE = 32;

bool RS_bLit8(CVJBuffer* pcl, u8* pby) { return pcl->Get(pby, 1); }

// Joins the bytes low one first, whatever the byte order of the host: 20 00 00 00 in hexadecimal
// gives 32. On a short read *pn keeps its earlier value.
bool RS_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 tab[4];
  if (!pcl->Get(tab, 4)) return false;
  *pn = static_cast<u32>(tab[0]) | static_cast<u32>(tab[1]) << 8 | static_cast<u32>(tab[2]) << 16 |
        static_cast<u32>(tab[3]) << 24;
  return true;
}

}  // namespace

bool CKLRSConfig::bSetFichiers(const std::vector<std::wstring>& tab, IVM* piVM, CXError* pclErreur) {
  // No names and no array already means no files, so this succeeds even without a machine. With an
  // array held, an empty list goes on and empties it.
  if (tab.empty() && m_clFichier.piGetTableau() == nullptr) return true;
  if (m_clFichier.piGetTableau() == nullptr &&
      !m_clFichier.bAlloue(0, static_cast<IVM::EModeAgrandissement>(0), piVM, pclErreur))
    return false;
  IKLTableau* piFichiers = m_clFichier.piGetTableau();
  if (piVM == nullptr) {
    // No machine: the array held takes the texts itself.
    if (!piFichiers->vbAlloue(CBaseTableauKL::kTYPE_TEXTE, static_cast<int>(tab.size()), nullptr, pclErreur))
      return false;
    for (std::size_t i = 0; i < tab.size(); ++i)
      if (!piFichiers->vbEcritChaine(static_cast<int>(i), tab[i].c_str(), pclErreur)) return false;
    return true;
  }
  // Filled aside, then copied whole: the array the language may hold stays
  // the same and keeps its texts when the new ones cannot be made.
  IKLTableau* piNouveau = CBaseTableauKL::s_piNouveauTextes(tab, piVM, pclErreur);
  // Nothing has touched the array held so far, so its texts survive this return.
  if (piNouveau == nullptr) return false;
  const bool b = piFichiers->vbCopie(piNouveau, piVM, pclErreur);
  // The copy's result is kept in b so that the temporary array is released whether or not the copy
  // worked.
  piNouveau->vRelease(piVM);
  return b;
}

// Hashes the text as UTF-16 units, so the digest does not depend on the width of wchar_t. The
// letter A becomes the unit 0x0041, hashed as the bytes 41 00. A null pointer gives an empty
// vector, while an empty text gives the 32-byte digest of no data.
std::vector<u8> CKLRSConfig::s_tabEmpreinteMotDePasse(const wchar_t* pszMotDePasse) {
  if (pszMotDePasse == nullptr) return {};
  const int n = static_cast<int>(std::wcslen(pszMotDePasse));
  // A character outside the basic plane takes two units, hence twice the length. The extra unit
  // keeps the vector non-empty for an empty text: 3 characters get room for 7 units.
  std::vector<unsigned short> tabUnites(static_cast<std::size_t>(n) * 2 + 1);
  const int nUnites =
      n == 0 ? 0 : WideCharToUTF16(pszMotDePasse, n, tabUnites.data(), static_cast<int>(tabUnites.size()));
  std::vector<unsigned char> tabOctets;
  tabOctets.reserve(static_cast<std::size_t>(nUnites) * 2);
  // Each unit is split by hand, low byte first, to fix the byte order that is hashed.
  for (int i = 0; i < nUnites; ++i) {
    tabOctets.push_back(static_cast<unsigned char>(tabUnites[static_cast<std::size_t>(i)] & 0xFF));
    tabOctets.push_back(static_cast<unsigned char>(tabUnites[static_cast<std::size_t>(i)] >> 8));
  }
  CSHA clSHA(SHA_METHOD_SHA256);
  if (!tabOctets.empty()) clSHA.AddData(tabOctets.data(), static_cast<unsigned int>(tabOctets.size()));
  std::vector<u8> tab(kRS_TAILLE_EMPREINTE);
  clSHA.FinalDigest(tab.data());
  return tab;
}

// The order of the writes is the format: bDeserializeCS reads the same fields in the same order,
// so a change here needs its match there.
void CKLRSConfig::SerializeCS(const IFoncSupported* piPair, CVJBuffer* pcl) {
  CRSConfig::s_SerializeCommun(piPair, pcl, nIdentifiant, sServeur, sDescription,
                               static_cast<u32>(nResolutionConflitModification),
                               sProcedureResolutionConflitModification, bBidirectionnelle,
                               m_clPlanification.pclFaite(nullptr, nullptr));
  *pcl << static_cast<u8>(m_bPasswordChange ? 1 : 0);
  // c_str() is never null, so the digest written is 32 bytes long even when no password is set.
  const std::vector<u8> tabEmpreinte = s_tabEmpreinteMotDePasse(sPassword.c_str());
  *pcl << static_cast<u32>(tabEmpreinte.size());
  pcl->Set(tabEmpreinte.data(), static_cast<unsigned long>(tabEmpreinte.size()));
  const std::vector<std::wstring> tabFichiers = tabGetFichiers(nullptr);
  *pcl << static_cast<u32>(tabFichiers.size());
  for (const std::wstring& s : tabFichiers) CSerialiseClientServeur::SetSimpleString(piPair, pcl, s.c_str());
  // A null peer counts as lacking the function. Reader and writer must apply the same test, or the
  // bytes that follow would be read 8 out of step.
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_VALEUR_SERVEUR)) *pcl << nValeurServeur;
}

bool CKLRSConfig::bDeserializeCS(const IFoncSupported* piPair, CVJBuffer* pcl, IVM* piVM) {
  u32 nRegle = 0;
  u8 by = 0;
  CPlanification* pclPlanification = m_clPlanification.pclFaite(nullptr, nullptr);
  // A schedule that cannot be made throws instead of returning false, which keeps lack of memory
  // apart from bytes that are no configuration.
  if (pclPlanification == nullptr) throw std::bad_alloc();
  if (!CRSConfig::s_bDeserializeCommun(piPair, pcl, &nIdentifiant, &sServeur, &sDescription, &nRegle,
                                       &sProcedureResolutionConflitModification, &bBidirectionnelle,
                                       pclPlanification))
    return false;
  nResolutionConflitModification = static_cast<int>(nRegle);
  // The password never comes back: its digest is passed over.
  u32 nEmpreinte = 0;
  // The length is compared with the bytes left before the cursor moves: a length of 32 with 10
  // bytes left is refused.
  if (!RS_bLit8(pcl, &by) || !RS_bLit32(pcl, &nEmpreinte) || nEmpreinte > pcl->dwGetReste()) return false;
  m_bPasswordChange = false;
  pcl->SeekNoResize(static_cast<long>(nEmpreinte), CVJBuffer::BUFFER_SEEK_COURANT);
  u32 nTables = 0;
  // Each name takes at least its terminator; the names grow as they are
  // read (a name's string is far larger than its least form).
  if (!RS_bLit32(pcl, &nTables) || nTables > pcl->dwGetReste()) return false;
  std::vector<std::wstring> tab;
  for (u32 i = 0; i < nTables; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s)) return false;
    tab.push_back(std::move(s));
  }
  // The names reach the file array only once all of them have been read, so a damaged name leaves
  // the files as they were.
  if (!bSetFichiers(tab, piVM, nullptr)) return false;
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_VALEUR_SERVEUR)) {
    u8 tab8[8];
    if (!pcl->Get(tab8, 8)) return false;
    u64 n = 0;
    // The lowest byte comes first in the buffer, so the loop starts from the last one: 01 02
    // followed by six zeros gives 0x0201, or 513.
    for (int i = 7; i >= 0; --i) n = n << 8 | tab8[i];
    nValeurServeur = n;
  }
  return true;
}

}  // namespace vj
