/*
 * Turns a line-based text description of a database analysis into the bytes of an analysis, for
 * tests. The text is first parsed into records that keep most attributes as raw strings, then one
 * growing buffer receives a blank header, the analysis information, the records and, after each
 * group of records, the index tables that point at them. Offsets are known only once a thing is
 * written, so the header and extension entries are gathered on the side and copied over the blank
 * areas at the end, followed by the checksum. The decoded text can then be coded, and the coded
 * bytes stored as part 1 of an element file. A refused line stops the work before any output is
 * produced.
 */
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "db/analysis/CVJDANALYSE.h"
#include "db/analysis/CVJDHashTable.h"
#include "db/analysis/CVJDInfoLibrary.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/analysis/CVJDInfoRubrique.h"
#include "db/analysis/CVJDInfoVue.h"
#include "db/analysis/VJDFormat.h"
#include "db/analysis/stVJDINFOANALYSE.h"
#include "db/analysis/stVJDINFOFICHIER.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CEltProjetFile.h"

namespace vj::test {

namespace {

// The lead byte gives the number of continuation bytes and its own low bits; each continuation
// byte then adds six bits. For C3 A9, v starts at 3 with n = 1 and ends at (3 << 6) | 0x29 = 0xE9.
// A sequence cut short by the end of the text keeps the bits gathered so far.
std::wstring EcrAna_W(const std::string& s) {
  // The text is UTF-8.
  std::wstring w;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    u32 v = c;
    int n = 0;
    if (c >= 0xF0) { v = c & 7; n = 3; } else if (c >= 0xE0) { v = c & 15; n = 2; } else if (c >= 0xC0) { v = c & 31; n = 1; }
    ++i;
    // The test on i keeps a truncated last sequence from reading past the end of the string.
    for (; n > 0 && i < s.size(); --n, ++i) v = (v << 6) | (static_cast<unsigned char>(s[i]) & 63);
    w += static_cast<wchar_t>(v);
  }
  return w;
}

// The way back to UTF-8, in one, two or three bytes by the size of the value: 0xE9 gives C3 A9. It
// lets the list of view members, already widened by sAttribut, be split again with narrow streams.
std::string EcrAna_N(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) {
    const auto v = static_cast<u32>(c);
    if (v < 0x80) {
      s += static_cast<char>(v);
    } else if (v < 0x800) {
      s += static_cast<char>(0xC0 | (v >> 6));
      s += static_cast<char>(0x80 | (v & 63));
    } else {
      s += static_cast<char>(0xE0 | (v >> 12));
      s += static_cast<char>(0x80 | ((v >> 6) & 63));
      s += static_cast<char>(0x80 | (v & 63));
    }
  }
  return s;
}

// One parsed line. Only the name, the identifier, the GUID, the abbreviation and the raw bytes
// have fields of their own; other words stay as text in the map and are interpreted by the writer
// of the record's kind, so a key that no writer reads is accepted silently.
struct SRecordAsm {
  std::wstring sNom, sGUID, sAbr;
  i64 llJeton = 0;
  // Kept apart from sOctets because "octets=" with nothing after it is a valid request for a
  // record of zero bytes.
  bool bOctets = false;
  std::string sOctets;
  std::map<std::string, std::string> mapAttributs;  // the other words, by key
  std::vector<SRecordAsm> tabRubriques;              // the items of a table

  // An absent key and a key with an empty value both give an empty string.
  std::wstring sAttribut(const char* k) const {
    const auto it = mapAttributs.find(k);
    return it == mapAttributs.end() ? std::wstring() : EcrAna_W(it->second);
  }
  // Base 0 lets the text use 0x for hexadecimal, and a leading 0 means octal: "0x10" is 16, "010"
  // is 8. The default applies only when the key is absent.
  i64 llAttribut(const char* k, i64 llDefaut) const {
    const auto it = mapAttributs.find(k);
    return it == mapAttributs.end() ? llDefaut : std::stoll(it->second, nullptr, 0);
  }
  // Splits at commas and skips empty pieces, so "1,,3" gives {1, 3}. An absent key gives an empty
  // list, which the writers take as "nothing to write".
  std::vector<i64> tabAttribut(const char* k) const {
    std::vector<i64> tab;
    const auto it = mapAttributs.find(k);
    if (it == mapAttributs.end()) return tab;
    std::istringstream is(it->second);
    std::string v;
    while (std::getline(is, v, ','))
      if (!v.empty()) tab.push_back(std::stoll(v, nullptr, 0));
    return tab;
  }
};

// The whole text once parsed. The initial values describe the analysis obtained when the text has
// no line to change them.
struct SAnalyseAsm {
  u16 wVersion = 2816;
  // Negative means that the text gave no size and that vjd::kTAILLE_ENTETE is used; 0 is a size
  // like any other.
  int nTailleEntete = -1;
  int nMarqueur = 0x800;
  int nTailleExtension = 144;
  stVJDINFOANALYSE stInfo;
  std::wstring sMotDePasse;
  std::vector<SRecordAsm> tabTables, tabLiaisons, tabGroupes, tabConnexions, tabLibraries, tabTriggers, tabVues, tabEnums;
};

// Blanks are dropped first, so bytes may be grouped freely: "0A 1b" and "0A1b" both append 0x0A,
// 0x1B. An odd number of digits is refused before anything is appended, but a bad pair further on
// leaves the earlier bytes in *p.
bool EcrAna_bHex(const std::string& s, std::string* p) {
  std::string h;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) h += c;
  if (h.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < h.size(); i += 2) {
    char* pFin = nullptr;
    const std::string o = h.substr(i, 2);
    const long v = std::strtol(o.c_str(), &pFin, 16);
    if (*pFin != 0) return false;
    *p += static_cast<char>(v);
  }
  return true;
}

// Reads what follows the keyword: a name, then words of the form key=value. Words end at blanks,
// so neither a name nor a value can hold a space. A repeated key keeps its last value, and psErr
// is set only on failure.
bool EcrAna_bLitEnregistrement(std::istringstream& is, SRecordAsm* p, std::string* psErr) {
  std::string sNom;
  if (!(is >> sNom)) {
    *psErr = "a name is expected";
    return false;
  }
  p->sNom = EcrAna_W(sNom);
  std::string sMot;
  while (is >> sMot) {
    // The cut is at the first '=', so a value may itself contain that sign. A word without one
    // becomes a key with an empty value.
    const auto nEgal = sMot.find('=');
    const std::string k = sMot.substr(0, nEgal);
    const std::string v = nEgal == std::string::npos ? "" : sMot.substr(nEgal + 1);
    if (k == "id") {
      p->llJeton = std::stoll(v, nullptr, 0);
    } else if (k == "guid") {
      p->sGUID = EcrAna_W(v);
    } else if (k == "abr") {
      p->sAbr = EcrAna_W(v);
    } else if (k == "octets") {
      // Takes the rest of the line as hexadecimal digits, which allows blanks between bytes. It
      // follows that "octets=" must be the last key of its line: whatever comes after it is read
      // as bytes.
      std::string sReste;
      std::getline(is, sReste);
      p->bOctets = true;
      if (!EcrAna_bHex(v + sReste, &p->sOctets)) {
        *psErr = "bad hexadecimal bytes";
        return false;
      }
    } else {
      p->mapAttributs[k] = v;
    }
  }
  return true;
}

// Handles one line at a time and stops at the first refused one, leaving in *pA what the earlier
// lines gave. Blank lines count in the numbering, which starts at 1. pErr is written without a
// null test when a line is refused.
bool EcrAna_bLit(const std::string& sTexte, SAnalyseAsm* pA, SErreurAnalyse* pErr) {
  std::istringstream clLignes(sTexte);
  std::string sLigne;
  int nLigne = 0;
  while (std::getline(clLignes, sLigne)) {
    ++nLigne;
    // Everything from the first '#' is a comment, even inside a word, so no name or value can
    // contain that character.
    const auto nDiese = sLigne.find('#');
    if (nDiese != std::string::npos) sLigne.resize(nDiese);
    std::istringstream is(sLigne);
    std::string sMot;
    if (!(is >> sMot)) continue;
    std::string sErr;
    // Reads the next word of the current line as an integer; a line without that word is refused
    // as "bad line".
    auto bEntier = [&](int* pn) {
      std::string v;
      if (!(is >> v)) return false;
      *pn = static_cast<int>(std::stol(v, nullptr, 0));
      return true;
    };
    bool bOk = true;
    int n = 0;
    if (sMot == "version") {
      bOk = bEntier(&n);
      pA->wVersion = static_cast<u16>(n);
    } else if (sMot == "taille-entete") {
      bOk = bEntier(&pA->nTailleEntete);
    } else if (sMot == "marqueur") {
      bOk = bEntier(&pA->nMarqueur);
    } else if (sMot == "taille-extension") {
      bOk = bEntier(&pA->nTailleExtension);
    } else if (sMot == "analyse") {
      std::string s;
      bOk = static_cast<bool>(is >> s);
      pA->stInfo.sNom = EcrAna_W(s).c_str();
      // bOk is tested before reading, so an unknown key ends the loop and its message is the one
      // reported. "langue" is the only key that adds up when repeated; the others overwrite.
      while (bOk && is >> s) {
        const auto e = s.find('=');
        const std::string k = s.substr(0, e), v = e == std::string::npos ? "" : s.substr(e + 1);
        if (k == "guid") pA->stInfo.sGUID = EcrAna_W(v).c_str();
        else if (k == "generation") pA->stInfo.dwNumGeneration = static_cast<u32>(std::stoul(v, nullptr, 0));
        else if (k == "motdepasse") pA->sMotDePasse = EcrAna_W(v);
        else if (k == "repertoire") pA->stInfo.sRepertoire = EcrAna_W(v).c_str();
        else if (k == "repdefaut") pA->stInfo.sRepDefautFichier = EcrAna_W(v).c_str();
        else if (k == "repjournal") pA->stInfo.sRepHistoOperation = EcrAna_W(v).c_str();
        else if (k == "mdpjournal") pA->stInfo.sMdpHistoOperation = EcrAna_W(v).c_str();
        else if (k == "langue") pA->stInfo.tabLangues.push_back(static_cast<u32>(std::stoul(v, nullptr, 0)));
        else bOk = false, sErr = "unknown word " + k;
      }
    } else if (sMot == "table" || sMot == "liaison" || sMot == "groupe" || sMot == "library" || sMot == "trigger" ||
               sMot == "vue" || sMot == "enumcombi") {
      // The kinds share one syntax, so the line is read once into a record and the keyword only
      // chooses the list that receives it. The order of lines within a list is the order in which
      // records are written.
      SRecordAsm st;
      bOk = EcrAna_bLitEnregistrement(is, &st, &sErr);
      (sMot == "table"     ? pA->tabTables
       : sMot == "liaison" ? pA->tabLiaisons
       : sMot == "groupe"  ? pA->tabGroupes
       : sMot == "library" ? pA->tabLibraries
       : sMot == "trigger" ? pA->tabTriggers
       : sMot == "vue"     ? pA->tabVues
                           : pA->tabEnums)
          .push_back(st);
    } else if (sMot == "rubrique") {
      std::string sTable;
      SRecordAsm st;
      bOk = static_cast<bool>(is >> sTable) && EcrAna_bLitEnregistrement(is, &st, &sErr);
      // The table must be declared on an earlier line. With several tables of the same name, the
      // last one declared so far receives the item. The pointer goes into tabTables and holds only
      // because nothing is added to that vector before it is used.
      SRecordAsm* pTable = nullptr;
      for (auto& t : pA->tabTables)
        if (t.sNom == EcrAna_W(sTable)) pTable = &t;
      if (bOk && pTable == nullptr) {
        bOk = false;
        sErr = "unknown table " + sTable;
      }
      if (bOk) pTable->tabRubriques.push_back(st);
    } else if (sMot == "connexion") {
      SRecordAsm st;
      bOk = EcrAna_bLitEnregistrement(is, &st, &sErr);
      if (bOk) {
        // The first word of a connection is its identifier, not its name: "connexion 5 nom=C"
        // gives llJeton 5, and the name is taken from "nom" when the record is written. An "id="
        // on the same line is overwritten here.
        std::string sId(st.sNom.begin(), st.sNom.end());
        st.llJeton = std::stoll(sId, nullptr, 0);
        pA->tabConnexions.push_back(st);
      }
    } else {
      sErr = "unknown line " + sMot;
      bOk = false;
    }
    if (!bOk) {
      pErr->nLigne = nLigne;
      pErr->sMessage = sErr.empty() ? "bad line" : sErr;
      return false;
    }
  }
  return true;
}

// A record in its latest version; before format 1550 records have no version
// byte, so the first byte written is left out.
template <typename T>
void EcrAna_EcritSelonVersion(CVJBuffer* pcl, const T& st, u16 wVersion, CVJBuffer::EModeTString eMode) {
  if (wVersion >= vjd::kVERSION_OCTET_VERSION) {
    st.Write(pcl, eMode);
    return;
  }
  // The record goes through a temporary buffer because the unwanted byte is the first one and the
  // size is known only after writing. A record of 100 bytes there adds 99 to the target.
  CVJBuffer clTmp;
  st.Write(&clTmp, eMode);
  pcl->Set(clTmp.pGetBuffer() + 1, static_cast<unsigned long>(clTmp.dwGetSize() - 1));
}

// An item with the engine's own record writer, or the raw bytes given.
u32 EcrAna_nEcritRubrique(CVJBuffer* pcl, const SRecordAsm& a, u16 nPosition, const _stVJDOFFSET& stComposante,
                          u16 wVersion, CVJBuffer::EModeTString eMode) {
  // The offset is taken before anything is written: it is the return value, and the index table
  // stores it to find this record.
  const auto o = static_cast<u32>(pcl->dwGetOffset());
  // Raw bytes replace the whole record: the other keys, the position, the version and the
  // component list passed in play no part.
  if (a.bOctets) {
    pcl->Set(a.sOctets.data(), static_cast<unsigned long>(a.sOctets.size()));
    return o;
  }
  stVJDTABRUB st;
  st.hJeton = a.llJeton;
  st.sNom = a.sNom.c_str();
  std::wcsncpy(st.szGUID, a.sGUID.c_str(), 32);
  st.sLibelle = a.sAttribut("libelle").c_str();
  st.eType = static_cast<u16>(a.llAttribut("type", 2));
  st.wTaille = static_cast<u16>(a.llAttribut("taille", 0));
  st.wTypeCle = static_cast<u16>(a.llAttribut("cle", 0));
  st.dwFlags = static_cast<u32>(a.llAttribut("flags", 0));
  st.byCache = static_cast<u8>(a.llAttribut("cache", 0));
  st.wNbElements = static_cast<u16>(a.llAttribut("elements", 1));
  // Both indices default to the item's rank in the text, so they are needed only to describe items
  // whose logical or physical order differs from it.
  st.wIndiceLogique = static_cast<u16>(a.llAttribut("logique", nPosition));
  st.wIndicePhysique = static_cast<u16>(a.llAttribut("indice", nPosition));
  // An item with a component list is marked composite without being told so, since
  // stComposante.oOffset is -1 only when there is none. The "composite" key overrides this either
  // way.
  st.wComposite = static_cast<u16>(a.llAttribut("composite", stComposante.oOffset != -1 ? 1 : 0));
  st.stComposante = stComposante;
  st.byOptionsCle = static_cast<u8>(a.llAttribut("options", 0));
  st.byEntiers = static_cast<u8>(a.llAttribut("entiers", 0));
  st.byDecimales = static_cast<u8>(a.llAttribut("decimales", 0));
  st.nIndiceType = static_cast<u32>(a.llAttribut("indicetype", 0));
  st.nTailleIndexPartielMemo = static_cast<u32>(a.llAttribut("indexmemo", 0));
  st.sInfoSousType = a.sAttribut("soustype").c_str();
  st.sExpression = a.sAttribut("expression").c_str();
  // Both arrays have one entry for each element of the item, hence the resize after wNbElements is
  // known. With elements=3 and defaut=A, all three entries receive "A".
  st.tabDefauts.resize(st.wNbElements);
  st.tabValDefauts.resize(st.wNbElements);
  const std::wstring sDefaut = a.sAttribut("defaut");
  for (auto& v : st.tabValDefauts) v = sDefaut.c_str();
  // "formule" is the number, from 0, of the one element whose default is a formula. The value -1,
  // or a number not below wNbElements, marks none.
  const i64 nFormule = a.llAttribut("formule", -1);
  if (nFormule >= 0 && nFormule < st.wNbElements) st.tabDefauts[static_cast<std::size_t>(nFormule)].bFormule = 1;
  if (a.llAttribut("nonnull", 0) != 0)
    for (auto& d : st.tabDefauts) d.bNotNull = 1;
  EcrAna_EcritSelonVersion(pcl, st, wVersion, eMode);
  return o;
}

// A list of identifiers of a table record (its links or triggers).
_stVJDLISTE EcrAna_stEcritListe(CVJBuffer* pcl, const std::vector<i64>& tab) {
  // The middle field is a size in bytes, not a count: three identifiers give 24. An empty list
  // writes nothing and is described by zeros, whereas absent components, items and index tables
  // use an offset of -1.
  if (tab.empty()) return {0, 0, 0};
  const _stVJDLISTE st{static_cast<i64>(pcl->dwGetOffset()), static_cast<u32>(tab.size() * 8), 0};
  pcl->Set(tab.data(), static_cast<unsigned long>(tab.size() * 8));
  return st;
}

// The components of a composite item: u16 count, then {u16 item, u8 options}.
_stVJDOFFSET EcrAna_stEcritComposantes(CVJBuffer* pcl, const std::vector<i64>& tab) {
  if (tab.empty()) return {-1, 0};
  stVJDCOMPOSANTE st;
  // Each value: item number, times 256 plus the options byte.
  for (i64 v : tab) {
    // For example composantes=513,768 gives item 2 with options 1, then item 3 with options 0.
    st.tabIndices.push_back(static_cast<u16>(v >> 8));
    st.tabFlags.push_back(static_cast<u8>(v & 0xFF));
  }
  // Unlike the identifier lists, the second field here counts components. The offset has to be
  // read before Write moves it.
  const _stVJDOFFSET stO{static_cast<i64>(pcl->dwGetOffset()), static_cast<u32>(tab.size())};
  st.Write(pcl);
  return stO;
}

// A table with the engine's own record writer (its latest version), or the
// raw bytes given. Its items (one after the other), their index table (by
// index, long form), their chain of thumbnail sizes and its lists come first.
u32 EcrAna_nEcritRecord(CVJBuffer* pcl, const SRecordAsm& a, u16 wVersion, CVJBuffer::EModeTString eMode) {
  // These stay at {-1, 0} for a table without items, and are then stored that way in the record.
  _stVJDOFFSET stRubriques{-1, 0}, stIndex{-1, 0}, stInfoRubEx{-1, 0};
  if (!a.tabRubriques.empty()) {
    // Composite components first: each item record points at its own.
    std::vector<_stVJDOFFSET> tabComposantes;
    // Component lists are written for all items before the first item, so that the item records
    // follow one another without a gap from stRubriques.oOffset. An item without components still
    // adds an entry, which keeps tabComposantes aligned with tabRubriques.
    for (const auto& r : a.tabRubriques) tabComposantes.push_back(EcrAna_stEcritComposantes(pcl, r.tabAttribut("composantes")));
    CVJDHashTable clIndex;
    stRubriques = {static_cast<i64>(pcl->dwGetOffset()), static_cast<u32>(a.tabRubriques.size())};
    for (std::size_t i = 0; i < a.tabRubriques.size(); ++i) {
      const u32 o = EcrAna_nEcritRubrique(pcl, a.tabRubriques[i], static_cast<u16>(i), tabComposantes[i], wVersion, eMode);
      clIndex.Ajoute(static_cast<u32>(i), o);
    }
    // sansindex=1 leaves the index offset at -1, which describes a table whose items are present
    // but not indexed.
    if (a.llAttribut("sansindex", 0) == 0) {
      stIndex = {static_cast<i64>(pcl->dwGetOffset()), static_cast<u32>(a.tabRubriques.size())};
      clIndex.xWrite(pcl);
    }
    // The chain: u32 offset of the next, i64 item, u16 count, {i16, i16}.
    std::vector<const SRecordAsm*> tabVignettes;
    for (const auto& r : a.tabRubriques)
      if (!r.tabAttribut("vignettes").empty()) tabVignettes.push_back(&r);
    // The chain is found by the offset of its first entry and the number of entries. The count is
    // what bounds it, because the last entry also carries a "next" offset, pointing just past
    // itself.
    if (!tabVignettes.empty()) stInfoRubEx = {static_cast<i64>(pcl->dwGetOffset()), static_cast<u32>(tabVignettes.size())};
    for (const SRecordAsm* r : tabVignettes) {
      const std::vector<i64> tab = r->tabAttribut("vignettes");
      const u16 n = static_cast<u16>(tab.size() / 2);
      // The 14 bytes are the fixed part, 4 + 8 + 2, and each pair takes 4. With
      // vignettes=64,48,128,96, n is 2 and the next entry starts 22 bytes further. This must be
      // computed before the entry is written, and it holds only while entries are written back to
      // back.
      const u32 oSuivant = static_cast<u32>(pcl->dwGetOffset()) + 14 + 4u * n;
      *pcl << oSuivant << r->llJeton << n;
      for (u16 i = 0; i < n; ++i) *pcl << static_cast<i16>(tab[2u * i]) << static_cast<i16>(tab[2u * i + 1]);
    }
  }
  const _stVJDLISTE stLiaisons = EcrAna_stEcritListe(pcl, a.tabAttribut("liaisons"));
  const _stVJDLISTE stTriggers = EcrAna_stEcritListe(pcl, a.tabAttribut("triggers"));
  const auto o = static_cast<u32>(pcl->dwGetOffset());
  // The items and lists have already been written at this point, but their offsets are not put
  // into raw bytes: these must carry the offsets they need themselves.
  if (a.bOctets) {
    pcl->Set(a.sOctets.data(), static_cast<unsigned long>(a.sOctets.size()));
    return o;
  }
  stVJDINFOFICHIER st;
  st.hJeton = a.llJeton;
  st.sNom = a.sNom.c_str();
  st.sAbr = a.sAbr.c_str();
  std::wcsncpy(st.szGUID, a.sGUID.c_str(), 32);
  std::wcsncpy(st.szGUIDAnalyse, a.sAttribut("guidanalyse").c_str(), 32);
  st.sNomPhysique = a.sAttribut("physique").c_str();
  st.sLibelle = a.sAttribut("libelle").c_str();
  st.sRepertoire = a.sAttribut("repertoire").c_str();
  st.sExtension = a.sAttribut("extension").c_str();
  st.sNomLogiqueDataBase = a.sAttribut("nombase").c_str();
  st.sRepJournal = a.sAttribut("journal").c_str();
  // "rubriques" can announce a count that differs from the items written; stRubriques keeps the
  // real one.
  st.wNbRubrique = static_cast<u16>(a.llAttribut("rubriques", static_cast<i64>(a.tabRubriques.size())));
  st.stRubriques = stRubriques;
  st.stRubriquesLogiques = stIndex;
  st.stInfoRubEx = stInfoRubEx;
  st.stLiaisons = stLiaisons;
  st.stTriggers = stTriggers;
  st.dwTailleEnreg = static_cast<u32>(a.llAttribut("taille", 0));
  st.dwFlag = static_cast<u32>(a.llAttribut("flag", 0));
  st.byVisible = static_cast<u8>(a.llAttribut("visible", 0));
  st.eTypeFichier = static_cast<u16>(a.llAttribut("type", 1));
  st.eTypeBase = static_cast<u16>(a.llAttribut("typebase", 0));
  st.eType5 = static_cast<u16>(a.llAttribut("type5", 0xFFFF));
  st.hJetonConnexion = a.llAttribut("connexion", 0);
  st.qwFonctionnalite = static_cast<u64>(a.llAttribut("fonctionnalite", 0));
  st.nNumGen = static_cast<u32>(a.llAttribut("generation", 0));
  st.byLectureRepetable = static_cast<u8>(a.llAttribut("lecturerepetable", 0));
  // The block of enumeration and combination types, in hexadecimal.
  const auto itBloc = a.mapAttributs.find("blocstypes");
  if (itBloc != a.mapAttributs.end()) {
    std::string sBloc;
    // Text that is not hexadecimal gives an empty block and does not refuse the table.
    if (!EcrAna_bHex(itBloc->second, &sBloc)) sBloc.clear();
    st.tabBlocTypes.assign(sBloc.begin(), sBloc.end());
  }
  const std::vector<i64> tabPosition = a.tabAttribut("position");
  // At most four values are used. With fewer, the remaining positions keep what the structure was
  // built with.
  for (std::size_t i = 0; i < tabPosition.size() && i < 4; ++i) st.aPosition[i] = static_cast<i32>(tabPosition[i]);
  // Full-text indexes: NAME:n,n/NAME:n ... (items by physical index); the
  // identifier of each is its position plus one.
  const std::wstring sFullText = a.sAttribut("fulltext");
  if (!sFullText.empty()) {
    // The feature bit is set from the presence of the list, on top of the bits given by
    // "fonctionnalite", so the text need not repeat it.
    st.qwFonctionnalite |= stVJDINFOFICHIER::kFONCTIONNALITE_FULLTEXT;
    std::wistringstream is(sFullText);
    std::wstring sIndex;
    while (std::getline(is, sIndex, L'/')) {
      // For example fulltext=A:0,2/B:1 gives index A, identifier 1, on items 0 and 2, then index
      // B, identifier 2, on item 1. An index without ':' is kept with no items.
      auto p = std::make_unique<stVJDIndexFullText>();
      const std::size_t n = sIndex.find(L':');
      std::wcsncpy(p->szNom, sIndex.substr(0, n).c_str(), 255);
      p->dwVersion = 1;
      p->dwIdentifiant = static_cast<u32>(st.tabIndexFullText.size() + 1);
      if (n != std::wstring::npos) {
        std::wistringstream isR(sIndex.substr(n + 1));
        std::wstring v;
        while (std::getline(isR, v, L','))
          if (!v.empty()) p->tabRubriques.push_back(static_cast<i16>(std::stol(v)));
      }
      st.tabIndexFullText.push_back(std::move(p));
    }
  }
  EcrAna_EcritSelonVersion(pcl, st, wVersion, eMode);
  return o;
}

// A link with the engine's own record writer.
u32 EcrAna_nEcritLiaison(CVJBuffer* pcl, const SRecordAsm& a, u16 wVersion, CVJBuffer::EModeTString eMode) {
  const auto o = static_cast<u32>(pcl->dwGetOffset());
  if (a.bOctets) {
    pcl->Set(a.sOctets.data(), static_cast<unsigned long>(a.sOctets.size()));
    return o;
  }
  stVJDINFOLIAISON st;
  st.hJeton = a.llJeton;
  st.sNom = a.sNom.c_str();
  st.sFicSource = a.sAttribut("source").c_str();
  st.sFicRelie = a.sAttribut("relie").c_str();
  st.sRubSource = a.sAttribut("rubsource").c_str();
  st.sRubRelie = a.sAttribut("rubrelie").c_str();
  st.hJetonFicSource = a.llAttribut("jsource", 0);
  st.hJetonFicRelie = a.llAttribut("jrelie", 0);
  st.hJetonRubSource = a.llAttribut("jrubsource", 0);
  st.hJetonRubRelie = a.llAttribut("jrubrelie", 0);
  // Taken only with exactly four values, in the order minimum and maximum of the source, then
  // minimum and maximum of the linked table; with another number of values the list is ignored.
  const std::vector<i64> tabCard = a.tabAttribut("card");
  if (tabCard.size() == 4) {
    st.nCardMinSource = static_cast<i16>(tabCard[0]);
    st.nCardMaxSource = static_cast<i16>(tabCard[1]);
    st.nCardMinRelie = static_cast<i16>(tabCard[2]);
    st.nCardMaxRelie = static_cast<i16>(tabCard[3]);
  }
  st.nContrainte = static_cast<u32>(a.llAttribut("contrainte", 0));
  EcrAna_EcritSelonVersion(pcl, st, wVersion, eMode);
  return o;
}

// The name comes from the "nom" key because the record's own name holds the identifier. The
// timeouts and the library number default to -1, which becomes 0xFFFFFFFF in their unsigned
// fields.
u32 EcrAna_nEcritConnexion(CVJBuffer* pcl, const SRecordAsm& a, u16 wVersion, CVJBuffer::EModeTString eMode) {
  const auto o = static_cast<u32>(pcl->dwGetOffset());
  if (a.bOctets) {
    pcl->Set(a.sOctets.data(), static_cast<unsigned long>(a.sOctets.size()));
    return o;
  }
  stVJDINFOCONNEXION st;
  st.hJeton = a.llJeton;
  st.sNom = a.sAttribut("nom").c_str();
  st.sDescription = a.sAttribut("description").c_str();
  st.sUserName = a.sAttribut("utilisateur").c_str();
  st.sPassword = a.sAttribut("motdepasse").c_str();
  st.sDataBase = a.sAttribut("base").c_str();
  st.sProvider = a.sAttribut("fournisseur").c_str();
  st.sExtendedInfo = a.sAttribut("info").c_str();
  st.nConnectionTimeout = static_cast<u32>(a.llAttribut("tcnx", -1));
  st.nCommandTimeout = static_cast<u32>(a.llAttribut("tcmd", -1));
  st.eType = static_cast<u32>(a.llAttribut("type", 1));
  st.nNumDLL = static_cast<u32>(a.llAttribut("dll", -1));
  EcrAna_EcritSelonVersion(pcl, st, wVersion, eMode);
  return o;
}

// Takes no version: groups are written only in the extension part, and their record goes straight
// to the buffer in its full form.
u32 EcrAna_nEcritGroupe(CVJBuffer* pcl, const SRecordAsm& a, CVJBuffer::EModeTString eMode) {
  const auto o = static_cast<u32>(pcl->dwGetOffset());
  if (a.bOctets) {
    pcl->Set(a.sOctets.data(), static_cast<unsigned long>(a.sOctets.size()));
    return o;
  }
  stVJDGROUPE st;
  st.hJeton = a.llJeton;
  st.sNom = a.sNom.c_str();
  st.tabFichiers = a.tabAttribut("tables");
  st.tabFils = a.tabAttribut("fils");
  st.tabAutres = a.tabAttribut("autres");
  st.llValeur = a.llAttribut("valeur", 0x7FFFFFFF);
  st.Write(pcl, eMode);
  return o;
}

// Libraries, triggers, views and enumerations: the engine's own writers, or
// the raw bytes given.
u32 EcrAna_nEcritAutre(CVJBuffer* pcl, const SRecordAsm& a, char cGenre, CVJBuffer::EModeTString eMode) {
  const auto o = static_cast<u32>(pcl->dwGetOffset());
  if (a.bOctets) {
    pcl->Set(a.sOctets.data(), static_cast<unsigned long>(a.sOctets.size()));
    return o;
  }
  if (cGenre == 'L') {
    stVJDLibrary st;
    st.qwIdent = a.llJeton;
    st.dwVersion = static_cast<u32>(a.llAttribut("version", 1));
    st.sNom = a.sNom.c_str();
    const std::vector<i64> tabTypes = a.tabAttribut("elements");
    // Elements are made up from their types alone: library Lib with elements=3,5 gets Lib_0 of
    // type 3 with identifier 1, and Lib_1 of type 5 with identifier 2. All share the library's
    // "connexion" value.
    for (std::size_t i = 0; i < tabTypes.size(); ++i) {
      stVJDVJElement e;
      e.dwType = static_cast<u32>(tabTypes[i]);
      e.qwIdent = i + 1;
      e.hConnexion = static_cast<u64>(a.llAttribut("connexion", 0));
      e.sNom = (a.sNom + L"_" + std::to_wstring(i)).c_str();
      st.tabElements.push_back(e);
    }
    st.Write(pcl, eMode);
  } else if (cGenre == 'T') {
    stVJDTrigger st;
    st.qwIdentifiant = static_cast<u64>(a.llJeton);
    st.eType = static_cast<u32>(a.llAttribut("type", 0));
    // One character less than the array is copied, so a long name is cut and its last place is
    // never written here.
    std::wcsncpy(st.szNom, a.sNom.c_str(), stVJDTrigger::kTAILLE_NOM - 1);
    std::wcsncpy(st.szProcedure, a.sAttribut("procedure").c_str(), stVJDTrigger::kTAILLE_PROCEDURE - 1);
    for (i64 ll : a.tabAttribut("fonctions")) st.tabFonctions.push_back(static_cast<u32>(ll));
    st.Write(pcl, eMode);
  } else if (cGenre == 'V') {
    stVJDInfoVue st;
    st.hJeton = a.llJeton;
    st.sNom = a.sNom.c_str();
    st.dwFlags = static_cast<u32>(a.llAttribut("flags", 0));
    st.qwFeatures = static_cast<u64>(a.llAttribut("features", 0));
    st.hConnexion = a.llAttribut("connexion", 0);
    std::wcsncpy(st.szGUID, a.sGUID.c_str(), 32);
    st.sSQL = a.sAttribut("sql").c_str();
    std::istringstream is(EcrAna_N(a.sAttribut("membres")));
    std::string sMembre;
    // A member: NAME[/type[/size[/key kind[/member+member...]]]], the last
    // part the components of a composite key (member positions).
    while (std::getline(is, sMembre, ',')) {
      stVJDInfoRubriqueVue m;
      std::vector<std::string> tabParties;
      std::istringstream isM(sMembre);
      std::string sPartie;
      while (std::getline(isM, sPartie, '/')) tabParties.push_back(sPartie);
      // For example K/2/10/1/0+1 is member K of type 2, size 10, key kind 1, made of members 0 and
      // 1. Missing parts keep the structure's own values, except the type, which is 2. An empty
      // member gives an empty name.
      m.sNom = EcrAna_W(tabParties.empty() ? sMembre : tabParties[0]).c_str();
      m.eType = tabParties.size() > 1 ? static_cast<u32>(std::stoul(tabParties[1], nullptr, 0)) : 2;
      if (tabParties.size() > 2) m.nTaille = static_cast<i16>(std::stoi(tabParties[2], nullptr, 0));
      if (tabParties.size() > 3) m.eTypeCle = static_cast<i16>(std::stoi(tabParties[3], nullptr, 0));
      if (tabParties.size() > 4) {
        m.bComposite = 1;
        std::istringstream isC(tabParties[4]);
        std::string sC;
        while (std::getline(isC, sC, '+')) {
          m.stComposante.tabIndices.push_back(static_cast<u16>(std::stoul(sC, nullptr, 0)));
          m.stComposante.tabFlags.push_back(0);
        }
      }
      st.tabRubriques.push_back(m);
    }
    st.Write(pcl);
  } else {
    stVJDInfoEnumCombi st;
    st.hJeton = a.llJeton;
    st.sNom = a.sNom.c_str();
    std::wcsncpy(st.szGUID, a.sGUID.c_str(), 32);
    const std::vector<i64> tabIds = a.tabAttribut("options");
    // "options" gives only identifiers; the names are generated from the rank: options=7,9 gives
    // O0 with 7 and O1 with 9.
    for (std::size_t i = 0; i < tabIds.size(); ++i) {
      stVJDInfoOptionEnumCombi op;
      op.qwIdent = static_cast<u64>(tabIds[i]);
      op.sNom = (L"O" + std::to_wstring(i)).c_str();
      st.tabOptions.push_back(op);
    }
    st.Write(pcl);
  }
  return o;
}

}  // namespace

// Computes the checksum over the text as it stands and stores it in bytes 4 to 7, in the machine's
// byte order. It has to be called again after any change to a decoded analysis. A text under 8
// bytes has no complete start and is left alone.
void CorrigeChecksum(std::string* ps) {
  if (ps->size() < 8) return;
  const u32 dw = vjd::dwChecksum(reinterpret_cast<const u8*>(ps->data()), ps->size());
  std::memcpy(ps->data() + 4, &dw, 4);
}

// Produces the decoded form, in which every offset counts from the first byte of the text.
// *psDecode is assigned only on success; on a refused line *pErr holds its number and message.
bool bAssembleAnalyse(const std::string& sTexte, std::string* psDecode, SErreurAnalyse* pErr) {
  SAnalyseAsm a;
  if (!EcrAna_bLit(sTexte, &a, pErr)) return false;
  const u16 wVersion = a.wVersion;
  const CVJBuffer::EModeTString eMode = CVJBufferMutex::s_eMode(wVersion);
  const int nTailleEntete = a.nTailleEntete >= 0 ? a.nTailleEntete : vjd::kTAILLE_ENTETE;
  _stVJDOFFSET astEntete[vjd::kNB_ENTETE];
  _stVJDOFFSET astExt[vjd::kNB_EXTENSION];
  // An offset of -1 marks an entry with nothing behind it. Only the entries set below change, so
  // the others stay marked absent in the result.
  for (auto& st : astEntete) st = {-1, 0};
  for (auto& st : astExt) st = {-1, 0};

  CVJBuffer cl;
  // Eight bytes are reserved for the header size (2), the version (2) and the checksum (4). They
  // are filled at the end but must take their place now, as the offsets recorded from here on
  // include them.
  u8 abyDebut[8] = {};
  cl.Set(abyDebut, 8);
  const auto oEntete = static_cast<u32>(cl.dwGetOffset());
  // One block of zeros large enough for either blank area, whichever sizes the text asked for.
  std::vector<u8> tabZero(static_cast<std::size_t>(nTailleEntete) + 4 + static_cast<std::size_t>(a.nTailleExtension), 0);
  cl.Set(tabZero.data(), static_cast<unsigned long>(nTailleEntete));
  u32 oExtension = 0;
  if (wVersion >= vjd::kVERSION_EXTENSION) {
    // The marker and the extension's size stand between the header and the extension, so the
    // entries start 4 bytes after the header ends. Older versions have neither these words nor the
    // extension.
    cl << static_cast<u16>(a.nMarqueur) << static_cast<u16>(a.nTailleExtension);
    oExtension = static_cast<u32>(cl.dwGetOffset());
    cl.Set(tabZero.data(), static_cast<unsigned long>(a.nTailleExtension));
  }
  // Analysis information.
  astEntete[vjd::kENTETE_INFO] = {static_cast<i64>(cl.dwGetOffset()), 0};
  // The counts and the encrypted password must be in stInfo before it is written, since this part
  // is not revisited afterwards.
  a.stInfo.wNbFichier = static_cast<u16>(a.tabTables.size());
  a.stInfo.wNbLiaison = static_cast<u16>(a.tabLiaisons.size());
  CVJDANALYSE::CryptPassword(a.sMotDePasse.c_str(), a.stInfo.abyMotDePasse);
  if (wVersion >= vjd::kVERSION_INFO_RECORD) {
    a.stInfo.Write(&cl, eMode);
  } else {
    // The older form is a fixed block with 8-bit text. The fields fill it by position: the GUID at
    // 778 takes 33 bytes and ends at 811, the generation ends at 815, the password at 1071 and the
    // two counts at 1075.
    std::vector<u8> tabBloc(2370, 0);
    auto Texte = [&](std::size_t o, std::size_t n, const CTString& s) {
      const wchar_t* p = s.pszGet();
      // Stops one short of the field's size so that a zero always ends the text: a field of 261
      // keeps at most 260 characters.
      for (std::size_t i = 0; i + 1 < n && p[i] != 0; ++i) tabBloc[o + i] = static_cast<u8>(p[i]);
    };
    Texte(0, 261, a.stInfo.sNom);
    Texte(261, 261, a.stInfo.sRepertoire);
    Texte(778, 33, a.stInfo.sGUID);
    std::memcpy(&tabBloc[811], &a.stInfo.dwNumGeneration, 4);
    std::memcpy(&tabBloc[815], a.stInfo.abyMotDePasse, 256);
    std::memcpy(&tabBloc[1071], &a.stInfo.wNbFichier, 2);
    std::memcpy(&tabBloc[1073], &a.stInfo.wNbLiaison, 2);
    // The version decides how much of the block exists: 1075 bytes stop right after the link
    // count, and the longer forms continue with zeros. For any other version that reaches this
    // point nothing is written.
    const std::size_t n = wVersion <= 1548 ? 1075 : wVersion <= 1551 ? 2109 : wVersion == 1562 ? 2370 : 0;
    cl.Set(tabBloc.data(), static_cast<unsigned long>(n));
  }
  // Records, then their index tables.
  auto Gestionnaire = [&](const std::vector<SRecordAsm>& tab, _stVJDOFFSET* pst, bool bLiaisons) {
    CVJDObjectManager clGest;
    std::vector<u32> tabO;
    // All records are written before the index tables, so the offset put in the header entry is
    // that of the tables and not of the first record.
    for (const auto& st : tab)
      tabO.push_back(bLiaisons ? EcrAna_nEcritLiaison(&cl, st, wVersion, eMode) : EcrAna_nEcritRecord(&cl, st, wVersion, eMode));
    for (std::size_t i = 0; i < tab.size(); ++i) {
      // The same offset is filed under the name, the GUID, the identifier and the rank, which
      // gives four ways to reach one record. An empty list still writes its tables, with a count
      // of 0.
      clGest.clNoms().Ajoute(tab[i].sNom.c_str(), tabO[i]);
      clGest.clGUIDs().Ajoute(tab[i].sGUID.c_str(), tabO[i]);
      clGest.clJetons().Ajoute(tab[i].llJeton, tabO[i]);
      clGest.clIndices().Ajoute(static_cast<u32>(i), tabO[i]);
    }
    *pst = {static_cast<i64>(cl.dwGetOffset()), static_cast<u32>(tab.size())};
    clGest.xWrite(&cl, eMode);
    return tabO;
  };
  // The table offsets are kept because the abbreviations below point at the same records.
  const std::vector<u32> tabOTables = Gestionnaire(a.tabTables, &astEntete[vjd::kENTETE_FICHIERS], false);
  Gestionnaire(a.tabLiaisons, &astEntete[vjd::kENTETE_LIAISONS], true);
  if (wVersion != vjd::kVERSION_MIN) {
    CVJDHashTableStr clAbr;
    // Tables without an abbreviation are left out, so the count in the header entry can be lower
    // than the number of tables.
    for (std::size_t i = 0; i < a.tabTables.size(); ++i)
      if (!a.tabTables[i].sAbr.empty()) clAbr.Ajoute(a.tabTables[i].sAbr.c_str(), tabOTables[i]);
    astEntete[vjd::kENTETE_ABREVIATIONS] = {static_cast<i64>(cl.dwGetOffset()), clAbr.dwGetNumElement()};
    clAbr.xWrite(&cl, eMode);
  }
  {
    CVJDHashTableI8 clCnx;
    // Each record is written while its entry is added, so once the loop ends the buffer's offset
    // is where the index table will start.
    for (const auto& st : a.tabConnexions) clCnx.Ajoute(st.llJeton, EcrAna_nEcritConnexion(&cl, st, wVersion, eMode));
    astEntete[vjd::kENTETE_CONNEXIONS] = {static_cast<i64>(cl.dwGetOffset()), clCnx.dwGetNumElement()};
    clCnx.xWrite(&cl);
  }
  if (wVersion >= vjd::kVERSION_EXTENSION) {
    CVJDHashTableStr clGroupes;
    for (const auto& st : a.tabGroupes) clGroupes.Ajoute(st.sNom.c_str(), EcrAna_nEcritGroupe(&cl, st, eMode));
    astExt[vjd::kEXT_GROUPES] = {static_cast<i64>(cl.dwGetOffset()), clGroupes.dwGetNumElement()};
    clGroupes.xWrite(&cl, eMode);
    // Tables by name (libraries, views, enumerations) or by identifier
    // (triggers, enumerations); a kind without records gets no table.
    auto ParNom = [&](const std::vector<SRecordAsm>& tab, char cGenre, int nEntree, int nEntreeJeton) {
      // Returning here leaves the extension entry at -1, unlike groups and connections, whose
      // tables are written even when empty.
      if (tab.empty()) return;
      CVJDHashTableStr clNoms;
      CVJDHashTableI8 clJetons;
      for (const auto& st : tab) {
        const u32 o = EcrAna_nEcritAutre(&cl, st, cGenre, eMode);
        clNoms.Ajoute(st.sNom.c_str(), o);
        clJetons.Ajoute(st.llJeton, o);
      }
      if (nEntree >= 0) {
        astExt[nEntree] = {static_cast<i64>(cl.dwGetOffset()), clNoms.dwGetNumElement()};
        clNoms.xWrite(&cl, eMode);
      }
      if (nEntreeJeton >= 0) {
        astExt[nEntreeJeton] = {static_cast<i64>(cl.dwGetOffset()), clJetons.dwGetNumElement()};
        clJetons.xWrite(&cl);
      }
    };
    ParNom(a.tabLibraries, 'L', vjd::kEXT_LIBRARIES, -1);
    ParNom(a.tabTriggers, 'T', -1, vjd::kEXT_TRIGGERS);
    ParNom(a.tabVues, 'V', vjd::kEXT_VUES, -1);
    ParNom(a.tabEnums, 'E', vjd::kEXT_ENUMCOMBI_NOM, vjd::kEXT_ENUMCOMBI_ID);
  }
  // The work continues on a copy, where the reserved areas can be overwritten in place without
  // moving the end of the buffer.
  std::string s(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize());
  const u16 wTaille = static_cast<u16>(nTailleEntete);
  std::memcpy(s.data(), &wTaille, 2);
  std::memcpy(s.data() + 2, &wVersion, 2);
  // The copy is limited to the size the text gave: with a header shorter than the array the last
  // entries are dropped instead of running over what follows, and with a longer one the rest stays
  // zero.
  std::memcpy(s.data() + oEntete, astEntete, std::min<std::size_t>(sizeof(astEntete), static_cast<std::size_t>(nTailleEntete)));
  if (wVersion >= vjd::kVERSION_EXTENSION)
    std::memcpy(s.data() + oExtension, astExt,
                std::min<std::size_t>(sizeof(astExt), static_cast<std::size_t>(a.nTailleExtension)));
  // Must come last, once the sizes, the version and the entries are in place, because the checksum
  // is computed from those bytes.
  CorrigeChecksum(&s);
  *psDecode = s;
  return true;
}

// Passes the decoded text through a buffer set up to encrypt and pack. The first coded byte is
// defined before the data is set, and the result is read only after ForceCode.
std::string CodeAnalyse(const std::string& sDecode) {
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 1, vjd::pszGetMotDePasseBuffer());
  cl.DefineFirstCodedByte(vjd::kPREMIER_OCTET_CODE);
  cl.Set(sDecode.data(), static_cast<unsigned long>(sDecode.size()));
  cl.ForceCode();
  return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize());
}

// An element file of the highest header version the analysis reader takes,
// readable from that version on.
class CEcrAnaFichierElement : public CEltProjetFile {
 public:
  CEcrAnaFichierElement() : CEltProjetFile(vjd::kTYPE_ELEMENT) {
    SetVersionSupportee(vjd::kVERSION_ELEMENT_MAX);
    SetVersionLecteur(vjd::kVERSION_ELEMENT_MAX);
  }
};

// Takes bytes already coded by CodeAnalyse. The element gets two parts, declared before the file
// is opened: part 0 is empty and part 1 holds the analysis, so the order and numbers of the
// xAddPartie calls matter.
void EcritFichierAnalyseCode(const std::string& sPartie1, const std::wstring& sChemin) {
  CEcrAnaFichierElement cl;
  cl.SetNbPartie(2);
  cl.xOpen(sChemin.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  CVJBuffer clVide;
  cl.xAddPartie(0, &clVide, 0);
  CVJBuffer clPartie;
  clPartie.Set(sPartie1.data(), static_cast<unsigned long>(sPartie1.size()));
  cl.xAddPartie(1, &clPartie, 0);
  cl.Close();
}

// The coded bytes without a file around them. On a refused line the buffer is not touched.
bool bAssembleAnalyseCodee(const std::string& sTexte, CSimpleBuffer* pclPartie, SErreurAnalyse* pErr) {
  std::string s;
  if (!bAssembleAnalyse(sTexte, &s, pErr)) return false;
  const std::string sCode = CodeAnalyse(s);
  pclPartie->CopyBuffer(sCode.data(), static_cast<unsigned long>(sCode.size()));
  return true;
}

// The text is assembled in full before the file is opened, so a refused line neither creates nor
// changes a file at sChemin.
bool bEcritFichierAnalyse(const std::string& sTexte, const std::wstring& sChemin, SErreurAnalyse* pErr) {
  std::string s;
  if (!bAssembleAnalyse(sTexte, &s, pErr)) return false;
  EcritFichierAnalyseCode(CodeAnalyse(s), sChemin);
  return true;
}

}  // namespace vj::test
