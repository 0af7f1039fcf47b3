// The server forms of a scheduled optimisation and of its file parameters,
// and the reader of the file list a stored block keeps.
#include "db/clientserver/COptimisationPlanifiee.h"

#include <cstring>
#include <new>

#include "db/clientserver/CMaxFoncSupported.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/manager/CQBManager.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/strings/UnicodeForms.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

// Reads a little-endian u32: bytes 01 02 00 00 give 513. When fewer than four bytes are left it
// returns false before reading, and *pn is not set.
bool OPT_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// A null peer counts as one without Unicode, so its passwords go in Windows-1252.
bool OPT_bUnicode(const IFoncSupported* piPair) {
  return piPair != nullptr && piPair->bIsFoncSupported(IFoncSupported::kFONC_UNICODE);
}

bool OPT_bFonction(const IFoncSupported* piPair, int n) { return piPair != nullptr && piPair->bIsFoncSupported(n); }

// The password's bytes as the peer reads them, without terminator.
std::vector<u8> OPT_tabOctets(const std::wstring& s, bool bUnicode) {
  // An empty password gives an empty vector, which Serialize writes as length 0 with no bytes
  // after it.
  std::vector<u8> tab;
  if (s.empty()) return tab;
  if (bUnicode) {
    // One byte more than the text, for the terminator the conversion writes; the resize to strlen
    // then drops it. "é" makes room for 3 bytes and keeps 2.
    tab.resize(UTF8ByteLen(s.c_str()) + 1);
    WideToUTF8(reinterpret_cast<char*>(tab.data()), static_cast<unsigned long>(tab.size()), s.c_str());
    tab.resize(std::strlen(reinterpret_cast<const char*>(tab.data())));
    return tab;
  }
  // One byte for each character; those that Windows-1252 does not have become '?', so such a
  // password does not come back the same.
  for (wchar_t c : s) tab.push_back(static_cast<u8>(STR_ToCP1252(c, '?', nullptr)));
  return tab;
}

// The text is a password: its room is made once (no character comes from
// less than one byte), so no grown block is freed with its start in it, and
// the terminated copy of the bytes is cleared before it goes.
std::wstring OPT_sTexte(const std::vector<u8>& tab, bool bUnicode) {
  std::wstring s;
  s.reserve(tab.size());
  if (bUnicode) {
    std::string sOctets(tab.begin(), tab.end());
    const CEffaceSecretAuDepart clEfface(sOctets.data(), sOctets.size());
    const char* p = sOctets.c_str();
    unsigned long nReste = static_cast<unsigned long>(sOctets.size());
    // A zero byte inside ends the text, as it would the peer's.
    while (nReste > 0 && *p != 0) s.push_back(UTF8_GetNext(&p, &nReste));
    return s;
  }
  for (u8 by : tab) {
    // A zero byte ends the text here as well, so both forms stop at the same place.
    if (by == 0) break;
    s.push_back(STR_FromCP1252(static_cast<char>(by)));
  }
  return s;
}

// Overwrites the bytes through a volatile pointer, so the compiler cannot drop the writes as
// useless just before the vector is freed.
void OPT_Oublie(std::vector<u8>* ptab) {
  volatile u8* p = ptab->data();
  for (std::size_t i = 0; i < ptab->size(); ++i) p[i] = 0;
}

// The scrambler under the engine's file-list key, made for one message.
void OPT_Cle(CCryptHomeMade* pcl) {
  std::wstring s = QBGetCleListeFichiers();
  pcl->bSetPassword(s.c_str());
  for (wchar_t& c : s) c = 0;
}

}  // namespace

// Writes what Deserialize reads, in the same order. The length is that of the encoded bytes, not
// of the characters, and scrambling in place does not change it.
void CParametreFichier::Serialize(const IFoncSupported* piPair, CVJBuffer* pcl, CCryptHomeMade& clCle) const {
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sNom.c_str());
  std::vector<u8> tab = OPT_tabOctets(sMotDePasse, OPT_bUnicode(piPair));
  // Scrambled in this local copy, so sMotDePasse itself stays readable.
  if (!tab.empty()) clCle.Crypt(tab.data(), static_cast<unsigned long>(tab.size()));
  CQBClient::s_Ajoute32(pcl, static_cast<u32>(tab.size()));
  if (!tab.empty()) pcl->Set(tab.data(), static_cast<unsigned long>(tab.size()));
  CQBClient::s_Ajoute32(pcl, static_cast<u32>(nOption));
}

// Reads everything into locals and sets the members only after the last read that can fail, which
// is what leaves the parameter untouched on false. The length is checked against the bytes left
// before the vector is allocated.
bool CParametreFichier::Deserialize(const IFoncSupported* piPair, CVJBuffer* pcl, CCryptHomeMade& clCle) {
  std::wstring s;
  u32 n = 0;
  if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s) || !OPT_bLit32(pcl, &n) || n > pcl->dwGetReste())
    return false;
  std::vector<u8> tab(n);
  if (n > 0 && !pcl->Get(tab.data(), n)) return false;
  u32 nOptionLue = 0;
  if (!OPT_bLit32(pcl, &nOptionLue)) {
    OPT_Oublie(&tab);
    return false;
  }
  // Unscrambled in place only once the options have been read; from here tab holds the password in
  // clear until OPT_Oublie clears it.
  if (!tab.empty()) clCle.Uncrypt(tab.data(), static_cast<unsigned long>(tab.size()));
  sMotDePasse = OPT_sTexte(tab, OPT_bUnicode(piPair));
  OPT_Oublie(&tab);
  sNom = std::move(s);
  nOption = static_cast<int>(nOptionLue);
  return true;
}

// Moves the cursor exactly as Deserialize would, but needs no key because the password bytes are
// skipped, not unscrambled.
bool CParametreFichier::SeekDeserialize(const IFoncSupported* piPair, CVJBuffer* pcl) {
  std::wstring s;
  u32 n = 0;
  // The sum is made in 64 bits: in 32 bits a length of 0xFFFFFFFF plus 4 would wrap to 3 and pass
  // the check.
  if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s) || !OPT_bLit32(pcl, &n) ||
      static_cast<u64>(n) + 4 > pcl->dwGetReste())
    return false;
  // Skips the password and the four option bytes together: a 6-byte password moves the cursor by
  // 10.
  pcl->SeekNoResize(static_cast<long>(n) + 4, CVJBuffer::BUFFER_SEEK_COURANT);
  return true;
}

// Builds the list aside and hands it to *ptab only when complete. On success the caller owns one
// reference on each file and must store or release it; on failure those already made are released
// here.
bool COptimisationPlanifiee::__DeserialiseFile(const IFoncSupported* piPair, CVJBuffer* pcl, CCryptHomeMade& clCle,
                                               std::vector<CParametreFichier*>* ptab) {
  u32 n = 0;
  // Each parameter takes at least nine bytes.
  if (!OPT_bLit32(pcl, &n) || n > pcl->dwGetReste() / 9) return false;
  std::vector<CParametreFichier*> tab;
  bool bLu = true;
  for (u32 i = 0; i < n && bLu; ++i) {
    CParametreFichier* pclFichier = CParametreFichier::s_pclCreeObjet(nullptr, nullptr);
    if (pclFichier == nullptr) {
      for (CParametreFichier* p : tab) p->dwRelease();
      throw std::bad_alloc();
    }
    // Added before it is read, so that a parameter that fails to read is released with the others.
    tab.push_back(pclFichier);
    bLu = pclFichier->Deserialize(piPair, pcl, clCle);
  }
  if (!bLu) {
    for (CParametreFichier* p : tab) p->dwRelease();
    return false;
  }
  *ptab = std::move(tab);
  return true;
}

bool COptimisationPlanifiee::__SeekDeserialiseFile(const IFoncSupported* piPair, CVJBuffer* pcl) {
  u32 n = 0;
  // Nine bytes are the least for one parameter: 1 for the terminator of an empty name, 4 for the
  // password length and 4 for the options. With 20 bytes left, a count of 3 is refused.
  if (!OPT_bLit32(pcl, &n) || n > pcl->dwGetReste() / 9) return false;
  for (u32 i = 0; i < n; ++i)
    if (!CParametreFichier::SeekDeserialize(piPair, pcl)) return false;
  return true;
}

// The order of the fields and the two function tests must stay the same as in bDeserializeCS:
// nothing in the form tells which optional fields are present, so both sides deduce it from the
// peer's level.
bool COptimisationPlanifiee::bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/) {
  // Obtained before the first byte is written, so running out of memory here leaves the buffer as
  // it was.
  CPlanification* pclPlanification = m_clPlanification.pclFaite();
  if (pclPlanification == nullptr) throw std::bad_alloc();
  const u8 byMarque = kMARQUE_CS;
  pcl->Set(&byMarque, 1);
  CQBClient::s_Ajoute32(pcl, nIdentifiant);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sUser.c_str());
  pclPlanification->Serialize(piPair, pcl);
  if (OPT_bFonction(piPair, kFONC_ACTIF)) {
    const u8 by = bActif ? 1 : 0;
    pcl->Set(&by, 1);
  }
  if (OPT_bFonction(piPair, kFONC_EXECUTIONS)) {
    CQBClient::s_Ajoute32(pcl, static_cast<u32>(nNumberExecution));
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, sDescription.c_str());
  }
  // One scrambler, keyed once, serves all the files of the message.
  CCryptHomeMade clCle;
  OPT_Cle(&clCle);
  CQBClient::s_Ajoute32(pcl, static_cast<u32>(tabFichier.size()));
  for (const CParametreFichier* pclFichier : tabFichier) pclFichier->Serialize(piPair, pcl, clCle);
  return true;
}

// Works in two stages: everything is read into locals, then the members are replaced together. A
// field the peer does not send keeps its present value, because its local starts from the member.
bool COptimisationPlanifiee::bDeserializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/,
                                            void* /*pContexte*/) {
  u32 nNumero = 0;
  std::wstring sUtilisateur;
  if (!OPT_bLit32(pcl, &nNumero) || !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sUtilisateur))
    return false;
  CPlanification clPlanification;
  // Starts from a copy of the present schedule, so whatever Deserialize does not set keeps its
  // value. pclSiFaite may give null, in which case the defaults serve.
  if (const CPlanification* pclAvant = m_clPlanification.pclSiFaite())
    clPlanification.CopieObjet(nullptr, nullptr, *pclAvant);
  if (!clPlanification.Deserialize(piPair, pcl)) return false;
  u8 byActif = bActif ? 1 : 0;
  // Tests the function first: without function 36 no byte is read and byActif keeps the present
  // state.
  if (OPT_bFonction(piPair, kFONC_ACTIF) && (pcl->dwGetReste() < 1 || !pcl->Get(&byActif, 1))) return false;
  u32 nExecutions = static_cast<u32>(nNumberExecution);
  std::wstring sTexte = sDescription;
  if (OPT_bFonction(piPair, kFONC_EXECUTIONS) &&
      (!OPT_bLit32(pcl, &nExecutions) || !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sTexte)))
    return false;
  CCryptHomeMade clCle;
  OPT_Cle(&clCle);
  std::vector<CParametreFichier*> tab;
  if (!__DeserialiseFile(piPair, pcl, clCle, &tab)) return false;
  // The last step that can fail before the members change; the files just read are not yet held by
  // the optimisation, so they are released here.
  CPlanification* pclPlanification = m_clPlanification.pclFaite();
  if (pclPlanification == nullptr) {
    for (CParametreFichier* p : tab) p->dwRelease();
    throw std::bad_alloc();
  }
  // Copied into the existing schedule object instead of replacing it, so references already given
  // out see the new values.
  pclPlanification->CopieObjet(nullptr, nullptr, clPlanification);
  nIdentifiant = nNumero;
  sUser = std::move(sUtilisateur);
  bActif = byActif != 0;
  nNumberExecution = static_cast<int>(nExecutions);
  sDescription = std::move(sTexte);
  // The list takes over the references just read and releases those of the old files.
  __RemplaceFichiers(std::move(tab));
  return true;
}

// The version byte selects the form of the list to keep. Each step reads aside, so tabFichier
// changes only once the whole list has been read.
bool COptimisationPlanifiee::DeserialiseFileSystemTable(const void* p, unsigned int n, CCryptHomeMade& clCle) {
  if (p == nullptr || n < 1) return false;
  CVJBuffer cl;
  cl.Set(p, n);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 byVersion = 0;
  if (!cl.Get(&byVersion, 1)) return false;
  const CMaxFoncSupported clAncien(CMaxFoncSupported::kNIVEAU_AVANT_UNICODE);
  const CMaxFoncSupported clComplet(CMaxFoncSupported::kNIVEAU_COMPLET);
  const IFoncSupported* piNiveau = &clAncien;
  if (byVersion >= 2) {
    // The 8-bit list must be passed over at its own level, since its length is known only by
    // walking it; the cursor then stands on the Unicode list. Version 1 skips this step and keeps
    // the 8-bit list.
    if (!__SeekDeserialiseFile(&clAncien, &cl)) return false;
    piNiveau = &clComplet;
  }
  std::vector<CParametreFichier*> tab;
  if (!__DeserialiseFile(piNiveau, &cl, clCle, &tab)) return false;
  __RemplaceFichiers(std::move(tab));
  return true;
}

}  // namespace vj
