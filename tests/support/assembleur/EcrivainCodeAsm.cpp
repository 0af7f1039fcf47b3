#include "tests/support/assembleur/EcrivainCodeAsm.h"

#include <cwctype>
#include <string>
#include <utility>

#include "tests/support/assembleur/SignaturesAsm.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/TabInst.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CTypeCommun.h"

namespace vj::assembleur {
namespace {

// Treatment header fields (offsets from the header).
constexpr int kOFF_VERSION = 2;
constexpr int kOFF_INSTRUCTIONS = 4;
constexpr int kOFF_CHAINES = 12;
constexpr int kOFF_FIN_CHAINES = 24;
constexpr int kOFF_NOM = 28;
// The fields after the name cell, 8-byte-cell layout; the 4-byte one is 4 less.
constexpr int kOFF_RESSOURCE = 48;
constexpr int kOFF_FIN = 60;
constexpr int kOFF_ERREUR = 64;
constexpr int kOFF_EXCEPTION = 68;
constexpr int kOFF_EMPLACEMENTS_NOMMES = 80;
constexpr int kTAILLE_ENTETE_64 = 84;
constexpr int kTAILLE_ENTETE_32 = 72;
constexpr u32 kVERSION_HANDLERS = 300;
constexpr u32 kVERSION_EMPLACEMENTS_NOMMES = 600;
constexpr u32 kVERSION_NOM_STANDARD = 521;
constexpr u32 kVERSION_OCTETS_SAUTES = 83;
constexpr u32 kVERSION_ATTRIBUTS = 402;
constexpr u32 kVERSION_CHAINES_32 = 512;   // the 32-bit string entries
constexpr int kTAILLE_INTRO_INSTRUCTIONS = 6;  // marker and X

// Execution settings of a description at their defaults.
constexpr u32 kPARAMETRAGE_DEFAUT[] = {0, 100, 100, 1, 0};
constexpr u32 kPARAMETRAGE_SIXIEME = 720000;

bool bEchec(STErreurAsm* pErreur, int nLigne, std::string s) {
  if (pErreur != nullptr) {
    pErreur->nLigne = nLigne;
    pErreur->sMessage = std::move(s);
  }
  return false;
}

// Bytes with the places still to fill.
class CSortie {
 public:
  std::vector<u8>& v;
  explicit CSortie(std::vector<u8>& vOctets) : v(vOctets) {}
  std::size_t nPos() const { return v.size(); }
  void Ecrit(u64 n, int nTaille) {
    for (int i = 0; i < nTaille; ++i) v.push_back(static_cast<u8>(n >> (8 * i)));
  }
  void EcritA(std::size_t nPos, u64 n, int nTaille) {
    for (int i = 0; i < nTaille; ++i) v[nPos + i] = static_cast<u8>(n >> (8 * i));
  }
  void Ajoute(const CVJBuffer& b) {
    const u8* p = b.pGetBuffer();
    if (p != nullptr) v.insert(v.end(), p, p + b.dwGetSize());
  }
};

// The string constants of one treatment: distinct texts in the order of
// their first use, each with the cells that use it.
struct STChaine {
  bool bHuitBits;
  std::wstring sTexte;
  std::vector<std::size_t> vPlaces;
};

class CEcrivainTraitement {
 public:
  CEcrivainTraitement(const STTraitementAsm& st, std::vector<u8>& v, STErreurAsm* pErreur)
      : m_st(st), m_sortie(v), m_pErreur(pErreur), m_nCellule(nTailleCelluleAdresse(st.nVersionCode)) {}

  bool bEcrit();

 private:
  void Cellule(const std::wstring& s, bool bHuitBits);
  bool bInstructions(std::size_t nDebutCode);
  void Variable(const STVariableAsm& stVar, bool bGlobale);
  bool bChaines();
  bool bOffsetEtiquette(const STEtiquetteAsm& st, u32* pn);

  const STTraitementAsm& m_st;
  CSortie m_sortie;
  STErreurAsm* m_pErreur;
  int m_nCellule;
  std::vector<STChaine> m_vChaines;
  std::vector<std::size_t> m_vPositions;  // offset of each instruction from the first one
};

void CEcrivainTraitement::Cellule(const std::wstring& s, bool bHuitBits) {
  const std::size_t nPlace = m_sortie.nPos();
  m_sortie.Ecrit(0, m_nCellule);
  if (s.empty()) return;
  // Before 510 every text is one wide form.
  if (m_st.nVersionCode < kVERSION_CODE_PREMIERE_17) bHuitBits = false;
  for (STChaine& st : m_vChaines) {
    if (st.bHuitBits == bHuitBits && st.sTexte == s) {
      st.vPlaces.push_back(nPlace);
      return;
    }
  }
  m_vChaines.push_back({bHuitBits, s, {nPlace}});
}

bool CEcrivainTraitement::bOffsetEtiquette(const STEtiquetteAsm& st, u32* pn) {
  *pn = 0;
  if (st.sNom.empty()) return true;
  const auto it = m_st.mapEtiquettes.find(st.sNom);
  if (it == m_st.mapEtiquettes.end()) return bEchec(m_pErreur, st.nLigne, "undefined label \"" + st.sNom + "\"");
  *pn = static_cast<u32>(m_vPositions[it->second]);
  return true;
}

bool CEcrivainTraitement::bInstructions(std::size_t nDebutCode) {
  // First pass: where each instruction starts (every operand has a fixed
  // width), and the end of the code as one more position.
  std::size_t nPos = 0;
  m_vPositions.clear();
  for (const STInstructionAsm& stInst : m_st.vInstructions) {
    m_vPositions.push_back(nPos);
    if (stInst.bBrut) {
      nPos += stInst.vOctets.size();
      continue;
    }
    nPos += kTAILLE_OPCODE;
    for (const STOperandeAsm& stOp : stInst.vOperandes) nPos += nTailleOperande(stOp.cGenre, m_st.nVersionCode);
  }
  m_vPositions.push_back(nPos);

  for (const STInstructionAsm& stInst : m_st.vInstructions) {
    if (stInst.bBrut) {
      m_sortie.v.insert(m_sortie.v.end(), stInst.vOctets.begin(), stInst.vOctets.end());
      continue;
    }
    m_sortie.Ecrit(stInst.nOpcode, kTAILLE_OPCODE);
    for (const STOperandeAsm& stOp : stInst.vOperandes) {
      const int nTaille = nTailleOperande(stOp.cGenre, m_st.nVersionCode);
      switch (stOp.cGenre) {
        case 'a': case 'c':
          Cellule(stOp.sTexte, stOp.cGenre == 'c');
          break;
        case 't':
          m_sortie.Ecrit(static_cast<u16>(stOp.nValeur), 2);
          m_sortie.Ecrit(stOp.nExtra, 4);
          m_sortie.Ecrit(0, 4);
          break;
        case 'j': {
          i64 nOffset = stOp.nValeur;
          if (!stOp.sEtiquette.empty()) {
            const auto it = m_st.mapEtiquettes.find(stOp.sEtiquette);
            if (it == m_st.mapEtiquettes.end()) {
              return bEchec(m_pErreur, stInst.nLigne, "undefined label \"" + stOp.sEtiquette + "\"");
            }
            // From the end of the offset field.
            const i64 nFinChamp = static_cast<i64>(m_sortie.nPos() - nDebutCode) + nTaille;
            nOffset = static_cast<i64>(m_vPositions[it->second]) - nFinChamp;
          }
          m_sortie.Ecrit(static_cast<u64>(nOffset), nTaille);
          break;
        }
        default:
          m_sortie.Ecrit(static_cast<u64>(stOp.nValeur), nTaille);
          break;
      }
    }
  }
  return true;
}

void CEcrivainTraitement::Variable(const STVariableAsm& stVar, bool bGlobale) {
  if (bGlobale) m_sortie.Ecrit(stVar.nIdentifiant, 2);
  if (!stVar.bDecrite) {
    m_sortie.Ecrit(0, m_nCellule);
    return;
  }
  Cellule(stVar.sNom, false);
  if (m_st.nVersionCode >= kVERSION_NOM_STANDARD) Cellule(stVar.sNomStandard, false);
  if (!bGlobale && m_st.nVersionCode >= kVERSION_OCTETS_SAUTES) m_sortie.Ecrit(0, 4);
  m_sortie.Ecrit(stVar.nParametre, 2);
  // The description: a serialisation buffer of its own.
  CVJBufferMark b;
  b << u32{0} << stVar.nDrapeaux;
  const CTypeCommun clType(stVar.wType, stVar.nExtra);
  clType.SerialiseTypeElement(b, 0, nullptr, nullptr);
  if (m_st.nVersionCode >= kVERSION_ATTRIBUTS) CListeAttributCommun().Serialise(b);
  m_sortie.Ecrit(b.dwGetSize(), 4);
  m_sortie.Ajoute(b);
}

bool CEcrivainTraitement::bChaines() {
  const u32 n = m_st.nVersionCode;
  m_sortie.Ecrit(kMARQUE_CHAINES, 2);
  for (const STChaine& st : m_vChaines) {
    // The data of the entry.
    std::vector<u8> vData;
    bool bUtf16 = false;
    if (n < kVERSION_CODE_PREMIERE_17 || st.bHuitBits) {
      for (wchar_t c : st.sTexte) {
        const u32 nCar = static_cast<u32>(c);
        if (nCar > 0xFF || (nCar >= 0x80 && nCar < 0xA0)) {
          return bEchec(m_pErreur, m_st.nLigne, "a text of the treatment cannot be written in Windows-1252");
        }
        vData.push_back(static_cast<u8>(nCar));
      }
      if (n >= kVERSION_CODE_PREMIERE_17) vData.push_back(0);  // raw 8-bit text ends with its zero
    } else {
      bUtf16 = true;
      auto Unite = [&vData](u32 u) {
        vData.push_back(static_cast<u8>(u));
        vData.push_back(static_cast<u8>(u >> 8));
      };
      for (wchar_t c : st.sTexte) {
        const u32 nCar = static_cast<u32>(c);
        if (nCar >= 0x10000) {
          Unite(0xD800 + ((nCar - 0x10000) >> 10));
          Unite(0xDC00 + ((nCar - 0x10000) & 0x3FF));
        } else {
          Unite(nCar);
        }
      }
      if (n < kVERSION_CHAINES_32) Unite(0);  // 510, 511: the zero unit marks a text
    }
    const std::size_t nLien = st.vPlaces.front();
    if (n < kVERSION_CHAINES_32) {
      if (vData.size() > 0xFFFF) return bEchec(m_pErreur, m_st.nLigne, "a text of the treatment is too long");
      m_sortie.Ecrit(vData.size(), 2);
    } else {
      if (vData.size() > 0xFFFFFF) return bEchec(m_pErreur, m_st.nLigne, "a text of the treatment is too long");
      m_sortie.Ecrit(vData.size() | (bUtf16 ? kCHAINE_UTF16 : 0), 4);
    }
    m_sortie.Ecrit(nLien, 4);
    m_sortie.v.insert(m_sortie.v.end(), vData.begin(), vData.end());
    if (n >= kVERSION_CHAINES_32) {
      for (std::size_t i = vData.size(); i % 4 != 0; ++i) m_sortie.Ecrit(0, 1);
    }
    // The chain: each place holds the next place's offset, the last 0.
    for (std::size_t i = 0; i + 1 < st.vPlaces.size(); ++i) {
      m_sortie.EcritA(st.vPlaces[i], st.vPlaces[i + 1], m_nCellule);
    }
  }
  if (n < kVERSION_CHAINES_32) {
    m_sortie.Ecrit(kFIN_LISTE_CHAINES_16, 2);
  } else {
    m_sortie.Ecrit(kFIN_LISTE_CHAINES_32, 4);
  }
  return true;
}

bool CEcrivainTraitement::bEcrit() {
  const u32 nVersion = m_st.nVersionCode;
  const bool b64 = nVersion >= kVERSION_CODE_ADRESSE_64;
  const int nDecale = b64 ? 0 : -4;  // the fields after the name cell
  // The header up to the name cell, the cell (the first place of the
  // treatment's chains), then the rest of the header.
  m_sortie.v.assign(kOFF_NOM, 0);
  m_sortie.EcritA(0, kMAGIC_TRAITEMENT, 2);
  m_sortie.EcritA(kOFF_VERSION, nVersion, 2);
  Cellule(m_st.sNom, false);
  m_sortie.v.resize(static_cast<std::size_t>(nTailleEnteteTraitement(nVersion)), 0);
  m_sortie.EcritA(static_cast<std::size_t>(kOFF_RESSOURCE + nDecale), m_st.nRessource, 8);
  if (nVersion >= kVERSION_EMPLACEMENTS_NOMMES && b64) {
    m_sortie.EcritA(kOFF_EMPLACEMENTS_NOMMES, m_st.nEmplacementsNommes, 4);
  }

  // Instructions.
  const std::size_t nSection = m_sortie.nPos();
  m_sortie.EcritA(kOFF_INSTRUCTIONS, nSection, 4);
  m_sortie.Ecrit(kMARQUE_INSTRUCTIONS, 2);
  const std::size_t nPlaceX = m_sortie.nPos();
  m_sortie.Ecrit(0, 4);
  const std::size_t nDebutCode = m_sortie.nPos();
  if (!bInstructions(nDebutCode)) return false;
  m_sortie.EcritA(nPlaceX, m_sortie.nPos() - nSection, 4);

  if (nVersion >= kVERSION_HANDLERS) {
    u32 nFin = 0, nErreur = 0, nException = 0;
    if (!bOffsetEtiquette(m_st.stFin, &nFin) || !bOffsetEtiquette(m_st.stErreur, &nErreur) ||
        !bOffsetEtiquette(m_st.stException, &nException)) {
      return false;
    }
    m_sortie.EcritA(static_cast<std::size_t>(kOFF_FIN + nDecale), nFin, 4);
    m_sortie.EcritA(static_cast<std::size_t>(kOFF_ERREUR + nDecale), nErreur, 4);
    m_sortie.EcritA(static_cast<std::size_t>(kOFF_EXCEPTION + nDecale), nException, 4);
  }

  // Descriptors.
  int nParametres = 0;
  for (const STVariableAsm& st : m_st.vLocales) nParametres += st.nParametre != 0xFFFF ? 1 : 0;
  for (const STVariableAsm& st : m_st.vGlobales) nParametres += st.nParametre != 0xFFFF ? 1 : 0;
  const u8 nOptions = static_cast<u8>(m_st.nOptions | (m_st.vGlobales.empty() ? 0 : 1));
  m_sortie.Ecrit(kMARQUE_DESCRIPTEURS, 2);
  m_sortie.Ecrit(m_st.vLocales.size(), 2);
  m_sortie.Ecrit(0, 4);
  m_sortie.Ecrit(m_st.vGlobales.size(), 2);
  m_sortie.Ecrit(0, 4);
  m_sortie.Ecrit(m_st.nMin.value_or(static_cast<u8>(nParametres)), 1);
  m_sortie.Ecrit(m_st.nMax.value_or(static_cast<u8>(nParametres)), 1);
  m_sortie.Ecrit(nOptions, 1);
  m_sortie.Ecrit(kMARQUE_LOCALES, 2);
  for (const STVariableAsm& st : m_st.vLocales) Variable(st, false);
  m_sortie.Ecrit(kMARQUE_GLOBALES, 2);
  for (const STVariableAsm& st : m_st.vGlobales) Variable(st, true);

  // Strings, then the string-end marker.
  m_sortie.EcritA(kOFF_CHAINES, m_sortie.nPos(), 4);
  if (!bChaines()) return false;
  m_sortie.EcritA(kOFF_FIN_CHAINES, m_sortie.nPos(), 4);
  m_sortie.Ecrit(kMARQUE_FIN_CHAINES, 2);
  return true;
}

void EcritParametrage(CVJBufferMark& b, u32 nVersion) {
  const bool bSection = nVersion > 17;
  const unsigned int nDebut = bSection ? CVJBufferMark::s_dwWriteBeginMark(&b) : 0;
  for (u32 n : kPARAMETRAGE_DEFAUT) b << n;
  if (nVersion == 16) b << kPARAMETRAGE_SIXIEME;
  if (bSection) CVJBufferMark::s_WriteEndMark(&b, nDebut);
}

}  // namespace

int nTailleEnteteTraitement(u32 nVersionCode) {
  return nVersionCode >= kVERSION_CODE_ADRESSE_64 ? kTAILLE_ENTETE_64 : kTAILLE_ENTETE_32;
}

bool bEcritTraitement(const STTraitementAsm& st, std::vector<u8>& vOctets, STErreurAsm* pErreur) {
  vOctets.clear();
  CEcrivainTraitement cl(st, vOctets, pErreur);
  return cl.bEcrit();
}

bool bEcritBloc(const STBlocAsm& st, std::vector<u8>& vOctets, STErreurAsm* pErreur) {
  const u32 nVersion = st.nVersion;
  if (nVersion < kVERSION_BLOC_MIN || nVersion > kVERSION_BLOC_MAX) {
    return bEchec(pErreur, 0, "block version " + std::to_string(nVersion) + " is outside 6 to 20");
  }
  // The code area first: the descriptions give each treatment's place in it.
  std::vector<u8> vZone;
  CVJBufferMark bDescriptions;
  for (const STTraitementAsm& stT : st.vTraitements) {
    std::vector<u8> vCode;
    if (!bEcritTraitement(stT, vCode, pErreur)) return false;
    const u32 nOffset = static_cast<u32>(vZone.size());
    vZone.insert(vZone.end(), vCode.begin(), vCode.end());

    CVJBufferMark& b = bDescriptions;
    const unsigned int nDebut = nVersion >= 8 ? CVJBufferMark::s_dwWriteBeginMark(&b) : 0;
    b << stT.nObjet << stT.nCode;
    b.SetString(stT.sNom.c_str());
    b.SetString(stT.sParent.c_str());
    b << nOffset << stT.nTailleCode.value_or(static_cast<u32>(vCode.size()));
    if (nVersion >= 8) {
      EcritParametrage(b, nVersion);
      b << stT.nDrapeaux;
    }
    if (nVersion >= 11) b << u32{0} << u32{0};
    if (nVersion >= 12) b << u16{0};
    if (nVersion >= 13) b << u32{0};
    if (nVersion >= 14) b << u64{0} << u32{0};
    if (nVersion >= 15) CListeAttributCommun().Serialise(b);
    if (nVersion >= 8) CVJBufferMark::s_WriteEndMark(&b, nDebut);
  }

  vOctets.clear();
  CSortie sortie(vOctets);
  sortie.Ecrit(kMAGIC_BLOC, 2);
  sortie.Ecrit(nVersion, 2);
  if (nVersion >= 11) sortie.Ecrit(kLONGUEUR_ENTETE_BLOC, 2);
  if (nVersion >= 7) sortie.Ecrit(st.nMotElement, 4);
  sortie.Ecrit(st.vTraitements.size(), 4);
  sortie.Ecrit(bDescriptions.dwGetSize(), 4);
  sortie.Ajoute(bDescriptions);
  if (nVersion >= 9) sortie.Ecrit(0, 4);
  vOctets.insert(vOctets.end(), vZone.begin(), vZone.end());
  return true;
}

std::wstring sNomStandard(const std::wstring& sNom) {
  // Latin-1 letters 0xC0 to 0xFF without their accents, upper case.
  static const char kszSansAccent[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO/OUUUUYTY";
  std::wstring s;
  for (wchar_t c : sNom) {
    const u32 n = static_cast<u32>(c);
    if (n >= 0xC0 && n <= 0xFF && kszSansAccent[n - 0xC0] != '*' && kszSansAccent[n - 0xC0] != '/') {
      s += static_cast<wchar_t>(kszSansAccent[n - 0xC0]);
    } else {
      s += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
  }
  return s;
}

}  // namespace vj::assembleur
