/*
 * Encodes the assembler's model of treatments and code blocks as bytes. bEcritBloc calls
 * bEcritTraitement for each treatment, joins the results into the code area and writes a
 * description giving each one's place in it. A treatment is built by appending to one byte vector,
 * with zeros left where an offset or length is not yet known and patched later. Text cells are
 * collected while the header, the variables and the other sections are written, so the strings can
 * only be written after the last cell. Failures return false and fill the caller's error record.
 */
#include "tests/support/assembleur/EcrivainCodeAsm.h"

#include <cwctype>
#include <string>
#include <utility>

#include "tests/support/assembleur/SignaturesAsm.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/Windows1252.h"
#include "vm/Source/TabInst.h"
#include "vm/context/CParametrageProcedure.h"
#include "vm/context/InformationCode.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CEnumerationCombinaisonCommun.h"
#include "vm/types/CTypeCommun.h"

namespace vj::assembleur {
namespace {

using namespace formatcode;

// The description attribute that gives a native callback's calling convention.
constexpr int kATTRIBUT_CONVENTION = 17;
// Attribute 2 of a Record variable: the name of its description.
constexpr int kATTRIBUT_DESCRIPTION = 2;

// Returns false in every case, so that a caller can report and leave in one statement. With a null
// pErreur the message is dropped and only the false result remains.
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
  // A reference to the caller's vector: it must outlive this object, and code here may also insert
  // into it directly.
  std::vector<u8>& v;
  explicit CSortie(std::vector<u8>& vOctets) : v(vOctets) {}
  std::size_t nPos() const { return v.size(); }
  void Ecrit(u64 n, int nTaille) {
    // Low byte first: Ecrit(0xDEC0, 2) appends C0 then DE. Higher bytes are dropped, so a negative
    // value cast to u64 keeps its two's complement form in nTaille bytes. nTaille must not exceed
    // 8, the width of n.
    for (int i = 0; i < nTaille; ++i) v.push_back(static_cast<u8>(n >> (8 * i)));
  }
  // Overwrites bytes that exist already and never grows the vector, so the place must have been
  // reserved by an earlier write or resize.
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
  // Part of the key together with the text: the same text asked for in both forms gives two
  // entries and two chains.
  bool bHuitBits;
  std::wstring sTexte;
  // Offsets from the treatment's header, in the order the cells were written. An entry is created
  // with its first place, so this is never empty.
  std::vector<std::size_t> vPlaces;
};

// Writes one treatment, once: m_vChaines is not reset by bEcrit, so a second call would mix in the
// places of the first. The members hold references to the model and the output, which must both
// outlive the object.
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
  // Holds one more element than there are instructions, so that a label placed after the last one
  // resolves to the end of the code.
  std::vector<std::size_t> m_vPositions;  // offset of each instruction from the first one
};

// Reserves a zero cell and notes its place under its text. The link between cells is not written
// here, because the later places of the same text are not known yet; bChaines fills it in.
void CEcrivainTraitement::Cellule(const std::wstring& s, bool bHuitBits) {
  const std::size_t nPlace = m_sortie.nPos();
  m_sortie.Ecrit(0, m_nCellule);
  // An empty text makes no entry: its cell stays 0 and no string is written for it.
  if (s.empty()) return;
  // Before 510 every text is one wide form.
  if (m_st.nVersionCode < kVERSION_CODE_CHAINE_UTF16) bHuitBits = false;
  // The search goes through the entries in order of creation, and a new text goes at the end, so
  // the strings come out in the order of their first use.
  for (STChaine& st : m_vChaines) {
    if (st.bHuitBits == bHuitBits && st.sTexte == s) {
      st.vPlaces.push_back(nPlace);
      return;
    }
  }
  m_vChaines.push_back({bHuitBits, s, {nPlace}});
}

// Usable only after bInstructions, which fills m_vPositions. An unnamed label is not an error and
// gives 0.
bool CEcrivainTraitement::bOffsetEtiquette(const STEtiquetteAsm& st, u32* pn) {
  *pn = 0;
  if (st.sNom.empty()) return true;
  const auto it = m_st.mapEtiquettes.find(st.sNom);
  if (it == m_st.mapEtiquettes.end()) return bEchec(m_pErreur, st.nLigne, "undefined label \"" + st.sNom + "\"");
  *pn = static_cast<u32>(m_vPositions[it->second]);
  return true;
}

// Two passes, because a jump may name a label further on, whose position must be known before the
// jump is written. nDebutCode is the place of the first code byte in the output; it turns output
// places into code offsets.
bool CEcrivainTraitement::bInstructions(std::size_t nDebutCode) {
  // First pass: where each instruction starts (every operand has a fixed
  // width), and the end of the code as one more position.
  std::size_t nPos = 0;
  m_vPositions.clear();
  for (const STInstructionAsm& stInst : m_st.vInstructions) {
    m_vPositions.push_back(nPos);
    // A raw instruction counts for its own bytes, with no opcode added. Both passes must treat it
    // alike or the later labels would shift.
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
          // The 'c' kind asks for the 8-bit form and 'a' for the wide one; Cellule ignores the
          // difference below version 510.
          Cellule(stOp.sTexte, stOp.cGenre == 'c');
          break;
        case 't':
          // These three writes must add up to the size nTailleOperande gives for this kind, since
          // the first pass placed the following instructions by that size.
          m_sortie.Ecrit(static_cast<u16>(stOp.nValeur), 2);
          m_sortie.Ecrit(stOp.nExtra, 4);
          m_sortie.Ecrit(0, 4);
          break;
        case 'j': {
          // A number given without a label is written as it stands, with no conversion to a
          // relative offset.
          i64 nOffset = stOp.nValeur;
          if (!stOp.sEtiquette.empty()) {
            const auto it = m_st.mapEtiquettes.find(stOp.sEtiquette);
            if (it == m_st.mapEtiquettes.end()) {
              return bEchec(m_pErreur, stInst.nLigne, "undefined label \"" + stOp.sEtiquette + "\"");
            }
            // From the end of the offset field.
            const i64 nFinChamp = static_cast<i64>(m_sortie.nPos() - nDebutCode) + nTaille;
            // A 4-byte field at code offset 10 ends at 14; with the label at 4 the value is 4 - 14
            // = -10, written F6 FF FF FF.
            nOffset = static_cast<i64>(m_vPositions[it->second]) - nFinChamp;
          }
          m_sortie.Ecrit(static_cast<u64>(nOffset), nTaille);
          break;
        }
        case 'o': {
          // From the first instruction.
          i64 nOffset = stOp.nValeur;
          if (!stOp.sEtiquette.empty()) {
            const auto it = m_st.mapEtiquettes.find(stOp.sEtiquette);
            if (it == m_st.mapEtiquettes.end()) {
              return bEchec(m_pErreur, stInst.nLigne, "undefined label \"" + stOp.sEtiquette + "\"");
            }
            nOffset = static_cast<i64>(m_vPositions[it->second]);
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

namespace {

// A variable's type element, as the machine's writer lays it out: the
// arrays' simple form (dimension count, sizes, element type), the
// associative array's description (the machine's own), a class's name.
void EcritTypeVariable(CVJBufferMark& b, const STVariableAsm& stVar) {
  switch (stVar.wType) {
    // The dimension count takes one byte and each size is an i32. For dimensions 3 and 4 the order
    // is: type, 2, 3, 4, element type.
    case 34: case 0x1022:
      b << stVar.wType << static_cast<u8>(stVar.tabDimensions.size());
      for (const i32 n : stVar.tabDimensions) b << n;
      CTypeCommun(stVar.wElement, stVar.nExtraElement).SerialiseTypeElement(b, 0, nullptr, nullptr);
      return;
    // The element and key types must be set on the structure before the serialisation, which
    // writes them from it.
    case 62: {
      auto* pcl = new CAssociatifCommun();
      pcl->SetTypeElement(CTypeCommun(stVar.wElement, stVar.nExtraElement));
      pcl->SetTypeCle(stVar.wCle);
      CTypeCommun clType(62);
      clType.SetTypeStructure(pcl);
      clType.SerialiseTypeElement(b, 0, nullptr, nullptr);
      return;
    }
    case 37: case 0x1025:
      b << stVar.wType;
      b.SaveString(stVar.sClasse.c_str(), CVJBuffer::MTS_UTF8_MARQUE, 1252);
      return;
    case 111:
      b << stVar.wType;
      b.SaveString(stVar.sClasse.c_str(), CVJBuffer::MTS_UTF8_MARQUE, 1252);
      return;
    default:
      CTypeCommun(stVar.wType, stVar.nExtra).SerialiseTypeElement(b, 0, nullptr, nullptr);
      return;
  }
}

}  // namespace

// The order of the writes is the layout itself. A global starts with its identifier, even when it
// is not described; an undescribed variable then has one empty cell and nothing more.
void CEcrivainTraitement::Variable(const STVariableAsm& stVar, bool bGlobale) {
  if (bGlobale) m_sortie.Ecrit(stVar.nIdentifiant, 2);
  if (!stVar.bDecrite) {
    m_sortie.Ecrit(0, m_nCellule);
    return;
  }
  Cellule(stVar.sNom, false);
  // When both names are the same text, the two cells land in one chain and the text is stored
  // once.
  if (m_st.nVersionCode >= kVERSION_CODE_NOM_STANDARD) Cellule(stVar.sNomStandard, false);
  if (!bGlobale && m_st.nVersionCode >= kVERSION_CODE_INTRO_VARIABLE) m_sortie.Ecrit(0, kTAILLE_INTRO_VARIABLE);
  m_sortie.Ecrit(stVar.nParametre, 2);
  // The description: a serialisation buffer of its own.
  CVJBufferMark b;
  b << u32{0} << stVar.nDrapeaux;
  EcritTypeVariable(b, stVar);
  // From this version the attribute list is written even when empty. Below it, sDescription is not
  // written at all.
  if (m_st.nVersionCode >= kVERSION_CODE_ATTRIBUTS) {
    CListeAttributCommun clAttributs;
    if (!stVar.sDescription.empty())
      clAttributs.AjouteAttributChaine(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_DESCRIPTION),
                                       stVar.sDescription.c_str());
    clAttributs.Serialise(b);
  }
  m_sortie.Ecrit(b.dwGetSize(), 4);
  m_sortie.Ajoute(b);
}

// Must run after the last call of Cellule: a place added later would be missing from its chain,
// and a new text would have no entry.
bool CEcrivainTraitement::bChaines() {
  const u32 n = m_st.nVersionCode;
  m_sortie.Ecrit(kMARQUE_CHAINE, 2);
  for (const STChaine& st : m_vChaines) {
    // The data of the entry.
    std::vector<u8> vData;
    bool bUtf16 = false;
    // Below 510 the version alone selects Windows-1252, since Cellule has cleared bHuitBits there.
    if (n < kVERSION_CODE_CHAINE_UTF16 || st.bHuitBits) {
      for (wchar_t c : st.sTexte) {
        unsigned char by = 0;
        // Also gives the converted byte. The error carries the treatment's line, because the chain
        // entries keep no line of their own.
        if (!STR_bIsCp1252(c, by)) {
          return bEchec(m_pErreur, m_st.nLigne, "a text of the treatment cannot be written in Windows-1252");
        }
        vData.push_back(by);
      }
      if (n >= kVERSION_CODE_CHAINE_UTF16) vData.push_back(0);  // raw 8-bit text ends with its zero
    } else {
      bUtf16 = true;
      auto Unite = [&vData](u32 u) {
        vData.push_back(static_cast<u8>(u));
        vData.push_back(static_cast<u8>(u >> 8));
      };
      for (wchar_t c : st.sTexte) {
        const u32 nCar = static_cast<u32>(c);
        // Only a wchar_t wider than 16 bits gets here with such a value. For 0x1F600, the
        // remainder 0xF600 gives the pair D83D, DE00. Where wchar_t has 16 bits, surrogates are
        // already separate units and pass through unchanged.
        if (nCar >= 0x10000) {
          Unite(0xD800 + ((nCar - 0x10000) >> 10));
          Unite(0xDC00 + ((nCar - 0x10000) & 0x3FF));
        } else {
          Unite(nCar);
        }
      }
      if (n < kVERSION_CODE_CHAINE_32) Unite(0);  // 510, 511: the zero unit marks a text
    }
    const std::size_t nLien = st.vPlaces.front();
    if (n < kVERSION_CODE_CHAINE_32) {
      // The length field has 16 bits and counts the terminating zero too: in UTF-16, 32766 units
      // and the zero make 65534 bytes, and one unit more is refused.
      if (vData.size() > 0xFFFF) return bEchec(m_pErreur, m_st.nLigne, "a text of the treatment is too long");
      m_sortie.Ecrit(vData.size(), 2);
    } else {
      // A longer text would spill into the flag bits that share the word with the length.
      if (vData.size() > kMASQUE_LONGUEUR_CHAINE) return bEchec(m_pErreur, m_st.nLigne, "a text of the treatment is too long");
      m_sortie.Ecrit(vData.size() | (bUtf16 ? kCHAINE_UTF16 : 0), 4);
    }
    m_sortie.Ecrit(nLien, 4);
    m_sortie.v.insert(m_sortie.v.end(), vData.begin(), vData.end());
    if (n >= kVERSION_CODE_CHAINE_32) {
      // The padding is not counted in the length. The 8-bit text "abcd" has 5 bytes with its zero,
      // so three more zeros follow.
      for (std::size_t i = vData.size(); i % 4 != 0; ++i) m_sortie.Ecrit(0, 1);
    }
    // The chain: each place holds the next place's offset, the last 0.
    for (std::size_t i = 0; i + 1 < st.vPlaces.size(); ++i) {
      // With places 28, 100 and 160, the entry links to 28, cell 28 receives 100 and cell 100
      // receives 160. Cell 160 keeps the 0 that Cellule wrote.
      m_sortie.EcritA(st.vPlaces[i], st.vPlaces[i + 1], m_nCellule);
    }
  }
  if (n < kVERSION_CODE_CHAINE_32) {
    m_sortie.Ecrit(kFIN_CHAINES_16, 2);
  } else {
    m_sortie.Ecrit(kFIN_CHAINES_32, 4);
  }
  return true;
}

// The steps follow the order of the sections, with two constraints: labels are resolved after the
// instructions, and strings are written after the last cell. Header fields are patched as the
// section they point to begins.
bool CEcrivainTraitement::bEcrit() {
  const u32 nVersion = m_st.nVersionCode;
  const bool b64 = nVersion >= kVERSION_CODE_ADRESSE_64;
  // The header up to the name cell, the cell (the first place of the
  // treatment's chains), then the rest of the header.
  m_sortie.v.assign(kOFS_NOM, 0);
  m_sortie.EcritA(kOFS_MAGIC, kMAGIC_TRAITEMENT, 2);
  m_sortie.EcritA(kOFS_VERSION, nVersion, 2);
  // The vector is exactly kOFS_NOM bytes long here, so the cell falls on its header place. Nothing
  // may be appended between the assign and this call.
  Cellule(m_st.sNom, false);
  // Zero-fills the rest of the header, which makes its remaining fields exist before they are
  // patched and leaves those never patched at 0.
  m_sortie.v.resize(static_cast<std::size_t>(nTailleEnteteTraitement(nVersion)), 0);
  // The offset constants describe the layout with 8-byte cells; nOffsetEntete adapts them when the
  // name cell has 4 bytes.
  m_sortie.EcritA(nOffsetEntete(kOFS_RESSOURCE, !b64), m_st.nRessource, 8);
  if (nVersion >= kVERSION_CODE_PROCEDURE_INTERNE && b64) {
    m_sortie.EcritA(kOFS_NB_PARAM_NOMME, m_st.nEmplacementsNommes, 4);
  }

  // Instructions.
  const std::size_t nSection = m_sortie.nPos();
  m_sortie.EcritA(kOFS_INSTRUCTION, nSection, 4);
  m_sortie.Ecrit(kMARQUE_INSTRUCTION, 2);
  const std::size_t nPlaceX = m_sortie.nPos();
  m_sortie.Ecrit(0, 4);
  const std::size_t nDebutCode = m_sortie.nPos();
  if (!bInstructions(nDebutCode)) return false;
  // The length runs from the section's marker, not from the code: 20 bytes of code give 26.
  m_sortie.EcritA(nPlaceX, m_sortie.nPos() - nSection, 4);

  if (nVersion >= kVERSION_CODE_GESTION_ERREUR) {
    u32 nFin = 0, nErreur = 0, nException = 0;
    // The labels count from the first instruction, unlike the section offsets, which count from
    // the header.
    if (!bOffsetEtiquette(m_st.stFin, &nFin) || !bOffsetEtiquette(m_st.stErreur, &nErreur) ||
        !bOffsetEtiquette(m_st.stException, &nException)) {
      return false;
    }
    m_sortie.EcritA(nOffsetEntete(kOFS_FIN, !b64), nFin, 4);
    m_sortie.EcritA(nOffsetEntete(kOFS_ERREUR, !b64), nErreur, 4);
    m_sortie.EcritA(nOffsetEntete(kOFS_EXCEPTION, !b64), nException, 4);
  }

  // Descriptors.
  int nParametres = 0;
  // A parameter is a variable with a parameter number, local or global. The total serves only as
  // the default for the minimum and maximum below.
  for (const STVariableAsm& st : m_st.vLocales) nParametres += st.nParametre != kPARAMETRE_AUCUN ? 1 : 0;
  for (const STVariableAsm& st : m_st.vGlobales) nParametres += st.nParametre != kPARAMETRE_AUCUN ? 1 : 0;
  // Bit 0 is added when there are globals; the model's other option bits are kept, and bit 0 too
  // if it was set there.
  const u8 nOptions = static_cast<u8>(m_st.nOptions | (m_st.vGlobales.empty() ? 0 : 1));
  m_sortie.Ecrit(kMARQUE_DESCRIPTEUR, 2);
  m_sortie.Ecrit(m_st.vLocales.size(), 2);
  m_sortie.Ecrit(0, 4);
  m_sortie.Ecrit(m_st.vGlobales.size(), 2);
  m_sortie.Ecrit(0, 4);
  m_sortie.Ecrit(m_st.nMin.value_or(static_cast<u8>(nParametres)), 1);
  m_sortie.Ecrit(m_st.nMax.value_or(static_cast<u8>(nParametres)), 1);
  m_sortie.Ecrit(nOptions, 1);
  m_sortie.Ecrit(kMARQUE_LOCALES, 2);
  // The entries must be as many as the counts written above, as they carry no count or end mark of
  // their own.
  for (const STVariableAsm& st : m_st.vLocales) Variable(st, false);
  m_sortie.Ecrit(kMARQUE_GLOBALES, 2);
  for (const STVariableAsm& st : m_st.vGlobales) Variable(st, true);

  // The table of direct references, before the strings: its name operands
  // are places of the texts' chains. An operand takes one cell (8 bytes
  // from 400: the five-word form; 4 before: the three-word form).
  if (!m_st.vReferences.empty()) {
    m_sortie.EcritA(kOFS_CACHE, m_sortie.nPos(), 4);
    m_sortie.Ecrit(kMARQUE_CACHE, 2);
    // A given nCacheDirect replaces the written count only; the entries that follow are still
    // those of vReferences.
    m_sortie.Ecrit(m_st.nCacheDirect.value_or(static_cast<u16>(m_st.vReferences.size())), 2);
    for (const STTraitementAsm::STReferenceAsm& st : m_st.vReferences) {
      m_sortie.Ecrit(st.nGenre, 4);
      for (int k = 0; k < 2; ++k) {
        if (st.tabNom[k]) {
          Cellule(st.tabTexte[k], false);
        } else {
          m_sortie.Ecrit(st.tabValeur[k], 4);
          // Fills a value up to the width of a cell, so that an operand takes the same room
          // whether it is a name or a number.
          if (m_nCellule == 8) m_sortie.Ecrit(0, 4);
        }
      }
    }
  }
  // Strings, then the string-end marker.
  m_sortie.EcritA(kOFS_CHAINE, m_sortie.nPos(), 4);
  if (!bChaines()) return false;
  m_sortie.EcritA(kOFS_FIN_CHAINE, m_sortie.nPos(), 4);
  m_sortie.Ecrit(kMARQUE_FIN_CHAINE, 2);
  // The direct cache: its marker and entry count.
  if (m_st.nCacheDirect && m_st.vReferences.empty()) {
    m_sortie.EcritA(kOFS_CACHE, m_sortie.nPos(), 4);
    m_sortie.Ecrit(kMARQUE_CACHE, 2);
    m_sortie.Ecrit(*m_st.nCacheDirect, 2);
  }
  // The procedure-call table: its marker, entry count and entries.
  if (!m_st.vAppels.empty()) {
    m_sortie.EcritA(nOffsetEntete(kOFS_PROCEDURE, !b64), m_sortie.nPos(), 4);
    m_sortie.Ecrit(kMARQUE_PROCEDURE, 2);
    m_sortie.Ecrit(m_st.vAppels.size(), 2);
    for (const std::vector<u32>& v : m_st.vAppels)
      for (u32 n : v) m_sortie.Ecrit(n, 4);
  }
  // The internal procedures: the section (marker, count, the offset of each
  // record), then each record followed by its treatment.
  if (!m_st.vInternes.empty()) {
    if (nVersion < kVERSION_CODE_PROCEDURE_INTERNE || !b64) {
      return bEchec(m_pErreur, m_st.nLigne, "internal procedures need code version 600 or later");
    }
    m_sortie.EcritA(kOFS_PROCEDURE_INTERNE, m_sortie.nPos(), 4);
    m_sortie.Ecrit(kMARQUE_PROCEDURE_INTERNE, 2);
    m_sortie.Ecrit(m_st.vInternes.size(), 4);
    // The offsets are reserved as zeros first, because a record's place depends on the sizes of
    // the treatments before it.
    const std::size_t nTable = m_sortie.nPos();
    for (std::size_t i = 0; i < m_st.vInternes.size(); ++i) m_sortie.Ecrit(0, 4);
    for (std::size_t i = 0; i < m_st.vInternes.size(); ++i) {
      std::vector<u8> vInterne;
      // A recursive call with a vector of its own: the inner treatment's offsets count from its
      // own header, and its texts form separate chains, even when the outer one uses the same
      // texts.
      if (!bEcritTraitement(m_st.vInternes[i], vInterne, m_pErreur)) return false;
      const std::size_t nRecord = m_sortie.nPos();
      m_sortie.EcritA(nTable + 4 * i, nRecord, 4);
      m_sortie.Ecrit(kTAILLE_RECORD_INTERNE, 4);  // the treatment follows its record
      m_sortie.Ecrit(0, 4);
      m_sortie.Ecrit(0, 4);                       // default line
      m_sortie.v.insert(m_sortie.v.end(), vInterne.begin(), vInterne.end());
    }
  }
  return true;
}

// The execution settings (the machine's defaults but the automatic-procedure
// word and the timer period), in the stored form its reader takes
// (CParametrageProcedure): above 17 one marked section of the flags and the
// first four settings; otherwise those five words, and for 16 the fifth
// setting as a sixth.
void EcritParametrage(CVJBufferMark& b, u32 nVersion, const STTraitementAsm& st) {
  CParametrageProcedure cl;
  cl.m_dwFlags = st.nAutomatisme;
  cl.m_tabReglage[0] = st.nPeriode;
  // The value returned by the begin mark must go to the end mark, so both depend on this one
  // condition.
  const bool bSection = nVersion > 17;
  const unsigned int nDebut = bSection ? CVJBufferMark::s_dwWriteBeginMark(&b) : 0;
  b << cl.m_dwFlags;
  for (u32 i = 0; i < 4; ++i) b << cl.m_tabReglage[i];
  // Version 16 alone has this word: it writes six words, while 15 and 17 write five.
  if (nVersion == 16) b << cl.m_tabReglage[4];
  if (bSection) CVJBufferMark::s_WriteEndMark(&b, nDebut);
}

// The stored descriptions of the code information's types, built by the
// machine's own classes.
struct CDescriptionEnumerationAsm : CEnumerationCommun {
  CDescriptionEnumerationAsm() : CEnumerationCommun(L"") {}
};
struct CDescriptionCombinaisonAsm : CCombinaisonCommun {
  CDescriptionCombinaisonAsm() : CCombinaisonCommun(L"") {}
};

// The code information block (version 3, read by readers from version 1 on):
// the element's name and number, each type with its values or options
// numbered from 0, no attribute, Unicode strings.
void EcritInformationAsm(const STInformationAsm& st, CVJBufferMark& b) {
  std::vector<informationcode::STTypeEcrit> tabTypes;
  for (const STTypeCodeAsm& stType : st.vTypes) {
    CVJBufferMark bDescription;
    // Restarts for each type, so the members of two types both begin at 0.
    i32 n = 0;
    if (stType.bCombinaison) {
      CDescriptionCombinaisonAsm cl;
      for (const std::wstring& s : stType.vMembres) {
        cl.DeclareMembre(new COptionCombinaisonUnique(s.c_str(), CMembreEnumerationCombinaisonBase::STRef{-1, n++}));
      }
      cl.SerialiseDescription(bDescription);
    } else {
      CDescriptionEnumerationAsm cl;
      for (const std::wstring& s : stType.vMembres) {
        cl.DeclareMembre(new CValeurEnumerationUnique(s.c_str(), CMembreEnumerationCombinaisonBase::STRef{-1, n++}));
      }
      cl.SerialiseDescription(bDescription);
    }
    const u8* p = bDescription.pGetBuffer();
    informationcode::STTypeEcrit stEcrit;
    stEcrit.sNom = stType.sNom;
    stEcrit.nType = stType.bCombinaison ? informationcode::kTYPE_COMBINAISON : informationcode::kTYPE_ENUMERATION;
    // Copies the bytes, as the buffer dies at the end of the iteration. A null buffer leaves the
    // description empty.
    if (p != nullptr) stEcrit.vDescription.assign(p, p + bDescription.dwGetSize());
    tabTypes.push_back(std::move(stEcrit));
  }
  informationcode::EcritInformationCode(b, informationcode::kVERSION_LECTEUR, informationcode::kVERSION_MIN,
                                        st.sNom.c_str(), st.nNumero, tabTypes, nullptr, CCompatAnsiUnicode::Unicode);
}

}  // namespace

int nTailleEnteteTraitement(u32 nVersionCode) {
  return nVersionCode >= kVERSION_CODE_ADRESSE_64 ? kTAILLE_ENTETE_NOUVEAU : kTAILLE_ENTETE_ANCIEN;
}

// Clears the output first, so a vector can be reused. After a failure it may hold a partly written
// treatment, so its content is meaningful only when the result is true.
bool bEcritTraitement(const STTraitementAsm& st, std::vector<u8>& vOctets, STErreurAsm* pErreur) {
  vOctets.clear();
  CEcrivainTraitement cl(st, vOctets, pErreur);
  return cl.bEcrit();
}

// vOctets is touched only once all treatments have been written, so after a failure it keeps its
// former content.
bool bEcritBloc(const STBlocAsm& st, std::vector<u8>& vOctets, STErreurAsm* pErreur) {
  const u32 nVersion = st.nVersion;
  if (nVersion < kVERSION_BLOC_MIN || nVersion > kVERSION_BLOC_MAX) {
    return bEchec(pErreur, 0, "block version " + std::to_string(nVersion) + " is outside 6 to 20");
  }
  if (st.stInformation.bEcrite && nVersion < kVERSION_BLOC_INFORMATION) {
    const int nLigne = st.stInformation.vTypes.empty() ? 0 : st.stInformation.vTypes.front().nLigne;
    return bEchec(pErreur, nLigne, "code information needs block version 9 or later");
  }
  // The code area first: the descriptions give each treatment's place in it.
  std::vector<u8> vZone;
  CVJBufferMark bDescriptions;
  for (const STTraitementAsm& stT : st.vTraitements) {
    std::vector<u8> vCode;
    if (!bEcritTraitement(stT, vCode, pErreur)) return false;
    // Taken before the insertion: treatments of 200 and 120 bytes get offsets 0 and 200.
    const u32 nOffset = static_cast<u32>(vZone.size());
    vZone.insert(vZone.end(), vCode.begin(), vCode.end());

    CVJBufferMark& b = bDescriptions;
    const unsigned int nDebut = nVersion >= kVERSION_BLOC_SECTION ? CVJBufferMark::s_dwWriteBeginMark(&b) : 0;
    b << stT.nObjet << stT.nCode;
    b.SetString(stT.sNom.c_str());
    b.SetString(stT.sParent.c_str());
    // A given nTailleCode changes the announced size only; the code area still receives all the
    // bytes, and the next offset follows the real size.
    b << nOffset << stT.nTailleCode.value_or(static_cast<u32>(vCode.size()));
    if (nVersion >= kVERSION_BLOC_SECTION) {
      EcritParametrage(b, nVersion, stT);
      b << stT.nDrapeaux;
    }
    // From here the thresholds add up: a later version writes the fields of the earlier ones
    // first, so the order of these tests is the order of the layout.
    if (nVersion >= kVERSION_BLOC_LONGUEUR) b << u32{0} << u32{0};
    if (nVersion >= kVERSION_BLOC_MOT_FINAL) b << u16{0};
    if (nVersion >= kVERSION_BLOC_RESERVE) b << u32{0};
    if (nVersion >= kVERSION_BLOC_SURCHARGE) b << u64{0} << u32{0};
    if (nVersion >= kVERSION_BLOC_ATTRIBUTS) {
      CListeAttributCommun clAttributs;
      if (stT.nConvention.has_value()) {
        clAttributs.bAjoute(new CAttributCommunEntier(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_CONVENTION),
                                                      *stT.nConvention));
      }
      clAttributs.Serialise(b);
    }
    // Same condition as the begin mark above; the section must enclose all the fields of this
    // description and nothing of the next.
    if (nVersion >= kVERSION_BLOC_SECTION) CVJBufferMark::s_WriteEndMark(&b, nDebut);
  }

  vOctets.clear();
  CSortie sortie(vOctets);
  sortie.Ecrit(kMAGIC_BLOC, 2);
  sortie.Ecrit(nVersion, 2);
  if (nVersion >= kVERSION_BLOC_LONGUEUR) sortie.Ecrit(kLONGUEUR_ENTETE_MAX, 2);
  if (nVersion >= kVERSION_BLOC_MOT_ELEMENT) sortie.Ecrit(st.nMotElement, 4);
  sortie.Ecrit(st.vTraitements.size(), 4);
  sortie.Ecrit(bDescriptions.dwGetSize(), 4);
  sortie.Ajoute(bDescriptions);
  // From this version the length is present even without information, and is then 0.
  if (nVersion >= kVERSION_BLOC_INFORMATION) {
    if (st.stInformation.bEcrite) {
      CVJBufferMark bInformation;
      EcritInformationAsm(st.stInformation, bInformation);
      sortie.Ecrit(bInformation.dwGetSize(), 4);
      sortie.Ajoute(bInformation);
    } else {
      sortie.Ecrit(0, 4);
    }
  }
  // The code area comes last. The offsets in the descriptions count from its start, so the size of
  // the header and descriptions does not affect them.
  vOctets.insert(vOctets.end(), vZone.begin(), vZone.end());
  return true;
}

// Replaces characters one for one, so the length is kept: "Été" gives "ETE", and 0xDF gives a
// single S.
std::wstring sNomStandard(const std::wstring& sNom) {
  // Latin-1 letters 0xC0 to 0xFF without their accents, upper case.
  static const char kszSansAccent[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO/OUUUUYTY";
  std::wstring s;
  for (wchar_t c : sNom) {
    const u32 n = static_cast<u32>(c);
    // The table is indexed from 0xC0: 0xE9 is entry 41, an E. The marks '*' and '/' stand at 0xD7
    // and 0xF7, the multiplication and division signs, which are not letters and take the other
    // branch.
    if (n >= 0xC0 && n <= 0xFF && kszSansAccent[n - 0xC0] != '*' && kszSansAccent[n - 0xC0] != '/') {
      s += static_cast<wchar_t>(kszSansAccent[n - 0xC0]);
    } else {
      // The result for characters outside the table depends on the current C locale.
      s += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
  }
  return s;
}

}  // namespace vj::assembleur
