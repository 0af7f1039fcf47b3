/*
 * Turns the text form of a code block into an STBlocAsm and, through the bAssemble functions at
 * the end, into bytes. The reader cuts a line into tokens, peels off a leading label, then treats
 * the rest as a directive or an instruction. What a line means depends on those before it:
 * variables, labels and instructions go to the last treatment begun, or to its last internal
 * procedure, and class directives to the last class. The first error stops the reading, with its
 * line number and message in the caller's error structure. Labels and class names are kept as
 * names here, since the text may use a label before defining it.
 */
#include "tests/support/assembleur/Assembleur.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <optional>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "db/lang/FonctionsQB7.h"
#include "tests/support/assembleur/SignaturesAsm.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/TabInst.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/code/FormatCode.h"
#include "vm/types/CTypeCommun.h"

namespace vj::assembleur {
namespace {

// The type names of the text: the names of the descriptor constants.
struct STNomType {
  const char* pszNom;
  u16 wType;
};
// The lookup in bType is exact, case included, and comes before the reading of a number, so a word
// without a name here can still be written: "I4" and "8" both give 8.
constexpr STNomType kNOMS_TYPES[] = {
    {"EMPTY", 0},     {"BOOL", 1},      {"UI1", 2},        {"UI2", 3},     {"UI4", 4},        {"UI8", 5},
    {"I1", 6},        {"I2", 7},        {"I4", 8},         {"I8", 9},      {"CY", 10},        {"R4", 11},
    {"R8", 12},       {"DECIMAL", 13},  {"UIX", 14},       {"DSTRW", 16},  {"CARA", 17},      {"PSTRA", 18},
    {"DSTRA", 19},    {"DATEW", 24},    {"TIMEW", 25},     {"DATETIME", 26}, {"DUREE", 27},   {"BIN", 28},
    {"ANY", 31},      {"PARAM", 50},    {"PROCEDURE", 61}, {"CARW", 81},   {"TABANY", 83},    {"PSTRW", 110},
    {"DATEA", 128},   {"TIMEA", 129},
    // Types that link a description: element=, dimensions=, cle=, classe=.
    {"TABLEAUFIXE", 34}, {"INSTANCE", 37}, {"ASSOCIATIF", 62}, {"TABLEAU", 0x1022}, {"CLASSE", 0x1025},
    // A Record of the database engine (an object of component 7, its type
    // reference 1): description=.
    {"ENREGISTREMENT", 111},
};

// The type of the engine's Record as the component names it (its type
// reference 1).
constexpr const wchar_t* kTYPE_ENREGISTREMENT = L"+:007:7:QB:Enregistrement";

// One token of a line: the text before a quoted part (or the whole token),
// and the decoded quoted part when there is one.
struct STJeton {
  // For a token such as parent="A b" this keeps "parent=", with the equals sign, while sTexte
  // holds A b. For a token that is quoted from its first character it is empty.
  std::string sTete;
  bool bTexte = false;
  std::wstring sTexte;
};

// Reads one text into the block it is given by reference, which must outlive it. The line counter,
// the current directive and the internal-procedure flag run on from line to line, so one object
// serves for one text.
class CLecteur {
 public:
  CLecteur(STBlocAsm& st, STErreurAsm* pErreur) : m_st(st), m_pErreur(pErreur) {}
  bool bLit(std::string_view sTexte);

 private:
  // Returns false whatever happens, so that a caller can end with "return bEchec(...)". The caller
  // may have passed no error structure; the message is then dropped and only the false remains. A
  // later call would overwrite an earlier message, so a caller whose helper has already failed
  // just returns false.
  bool bEchec(std::string s) {
    if (m_pErreur != nullptr) {
      m_pErreur->nLigne = m_nLigne;
      m_pErreur->sMessage = std::move(s);
    }
    return false;
  }
  bool bDecoupe(std::string_view sLigne, std::vector<STJeton>& v);
  bool bLigne(std::vector<STJeton>& v);
  bool bDirective(const std::vector<STJeton>& v);
  bool bBloc(const std::vector<STJeton>& v);
  bool bTraitement(const std::vector<STJeton>& v);
  bool bInterne(const std::vector<STJeton>& v);
  bool bCles(const std::vector<STJeton>& v, STTraitementAsm& st);
  bool bVariable(const std::vector<STJeton>& v, char cForme);
  bool bOctets(const std::vector<STJeton>& v);
  bool bAppel(const std::vector<STJeton>& v);
  bool bReference(const std::vector<STJeton>& v);
  bool bClasse(const std::vector<STJeton>& v);
  bool bBase(const std::vector<STJeton>& v);
  bool bMembre(const std::vector<STJeton>& v);
  bool bMethode(const std::vector<STJeton>& v, const wchar_t* pszNom, u32 nGenreImpose);
  bool bPropriete(const std::vector<STJeton>& v);
  bool bInformation(const std::vector<STJeton>& v);
  bool bTypeCode(const std::vector<STJeton>& v, bool bCombinaison);
  bool bNomDirective(const std::vector<STJeton>& v, std::size_t i, std::wstring& s);
  // The pointer is into m_st.vClasses and holds until the next .classe adds an element. The
  // message uses m_sDirective, which bDirective must have set before it calls the handler. Because
  // the last class is the one returned, a class is complete once another begins.
  STClasseAsm* pclClasseCourante() {
    if (m_st.vClasses.empty()) {
      bEchec(m_sDirective + " describes a class: begin one with .classe");
      return nullptr;
    }
    return &m_st.vClasses.back();
  }
  bool bInstruction(const std::vector<STJeton>& v);
  bool bFonctionMachine(const std::vector<STJeton>& v);
  bool bFonctionMoteur(const std::vector<STJeton>& v);
  // LibCall of a component's function by position, checked against its syntaxes.
  bool bAppelComposante(const std::vector<STJeton>& v, int nComposante, int nPosition, int nNbSyntaxe);
  bool bOperande(const STJeton& j, char cGenre, const std::string& sValeur, STOperandeAsm& st);
  bool bEntier(const std::string& s, i64 nMin, i64 nMax, i64* pn, const char* pszQuoi);
  bool bType(const std::string& s, u16* pw, u32* pnExtra);
  // Gives the place where variables, labels and instructions of the present line go, or null with
  // the error already set. The pointer is into a vector, so it must not be kept across a
  // .traitement or .interne line. vInternes.back() has an element to return because bInterne sets
  // the flag only after its push.
  STTraitementAsm* pclCourant() {
    if (m_st.vTraitements.empty()) {
      bEchec("outside a treatment: begin one with .traitement");
      return nullptr;
    }
    STTraitementAsm& st = m_st.vTraitements.back();
    return m_bDansInterne ? &st.vInternes.back() : &st;
  }

  STBlocAsm& m_st;
  STErreurAsm* m_pErreur;
  // Counted from 1: bLit raises it before it reads each line. Every element built from a line
  // keeps a copy, so that an error found later can still name the line.
  int m_nLigne = 0;
  bool m_bBlocLu = false;
  bool m_bDansInterne = false;  // the lines go to the last internal procedure
  std::string m_sDirective;     // the directive being read
};

// Takes each wide character as one whole code point, for the names quoted in error messages.
// U+00E9 is below 0x800, so it gives two bytes: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
std::string sEnUtf8(const std::wstring& s) {
  std::string r;
  for (wchar_t c : s) {
    const u32 n = static_cast<u32>(c);
    if (n < 0x80) {
      r += static_cast<char>(n);
    } else if (n < 0x800) {
      r += static_cast<char>(0xC0 | (n >> 6));
      r += static_cast<char>(0x80 | (n & 0x3F));
    } else if (n < 0x10000) {
      r += static_cast<char>(0xE0 | (n >> 12));
      r += static_cast<char>(0x80 | ((n >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (n & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | (n >> 18));
      r += static_cast<char>(0x80 | ((n >> 12) & 0x3F));
      r += static_cast<char>(0x80 | ((n >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (n & 0x3F));
    }
  }
  return r;
}

// A name cannot start with a digit or a sign. bOperande relies on this to tell a label or a local
// from a number in the same place: "x12" is a name, "12" and "-12" are numbers.
bool bIdentifiant(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

// Splits "cle=valeur"; false when the token has no '='.
bool bCleValeur(const STJeton& j, std::string* psCle, std::string* psValeur) {
  // The cut is at the first '=', so a value may itself hold one: "a=b=c" gives "a" and "b=c". An
  // empty key is refused. For a quoted value the key comes out right but the value is empty, and
  // the caller has to take the text from sTexte.
  const std::size_t n = j.sTete.find('=');
  if (n == std::string::npos || n == 0) return false;
  *psCle = j.sTete.substr(0, n);
  *psValeur = j.sTete.substr(n + 1);
  return true;
}

// Blanks, tabs, commas and carriage returns all separate tokens, and a run of them counts as one
// separator, so "a, b" and "a b" read alike and a line ending in CR LF needs no special care. An
// empty or comment-only line gives no token, which bLit takes as nothing to do. Each turn of the
// outer loop uses up at least one character, so it ends.
bool CLecteur::bDecoupe(std::string_view sLigne, std::vector<STJeton>& v) {
  v.clear();
  std::size_t i = 0;
  const std::size_t n = sLigne.size();
  while (i < n) {
    const char c = sLigne[i];
    // A '#' begins a comment only here, where a token would start; inside an unquoted token it is
    // an ordinary character. A ';' also ends the token it touches.
    if (c == ';' || c == '#') break;
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      ++i;
      continue;
    }
    STJeton j;
    while (i < n && sLigne[i] != ' ' && sLigne[i] != '\t' && sLigne[i] != ',' && sLigne[i] != '\r' &&
           sLigne[i] != ';' && sLigne[i] != '"') {
      j.sTete += sLigne[i++];
    }
    if (i < n && sLigne[i] == '"') {
      // A quoted text: UTF-8 with the escapes \\ \" \n \r \t \0 \uHHHH.
      j.bTexte = true;
      ++i;
      // Tells a closing quote from the end of the line, since the loop below leaves in both cases.
      bool bFerme = false;
      while (i < n) {
        unsigned char b = static_cast<unsigned char>(sLigne[i]);
        if (b == '"') {
          bFerme = true;
          ++i;
          break;
        }
        if (b == '\\') {
          if (i + 1 >= n) return bEchec("a text ends with a lone \\");
          const char e = sLigne[i + 1];
          i += 2;
          switch (e) {
            case '\\': j.sTexte += L'\\'; break;
            case '"': j.sTexte += L'"'; break;
            case 'n': j.sTexte += L'\n'; break;
            case 'r': j.sTexte += L'\r'; break;
            case 't': j.sTexte += L'\t'; break;
            case '0': j.sTexte += L'\0'; break;
            case 'u': {
              if (i + 4 > n) return bEchec("\\u needs four hexadecimal digits");
              u32 u = 0;
              for (int k = 0; k < 4; ++k) {
                const char h = sLigne[i + k];
                if (!std::isxdigit(static_cast<unsigned char>(h))) return bEchec("\\u needs four hexadecimal digits");
                u = u * 16 + static_cast<u32>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::toupper(h) - 'A' + 10));
              }
              i += 4;
              j.sTexte += static_cast<wchar_t>(u);
              break;
            }
            default: return bEchec(std::string("unknown escape \\") + e);
          }
          continue;
        }
        // UTF-8.
        u32 u = 0;
        // The number of continuation bytes the first byte announces. For C3 A9 the first byte
        // leaves u = 3 and one byte to follow, and the loop below gives (3 << 6) | 0x29 = 0xE9.
        int nSuite = 0;
        if (b < 0x80) {
          u = b;
        } else if ((b & 0xE0) == 0xC0) {
          u = b & 0x1F;
          nSuite = 1;
        } else if ((b & 0xF0) == 0xE0) {
          u = b & 0x0F;
          nSuite = 2;
        } else if ((b & 0xF8) == 0xF0) {
          u = b & 0x07;
          nSuite = 3;
        } else {
          // Reached by a continuation byte (80 to BF) with no first byte before it, and by F8 to
          // FF.
          return bEchec("a text is not UTF-8");
        }
        ++i;
        for (int k = 0; k < nSuite; ++k, ++i) {
          if (i >= n || (static_cast<unsigned char>(sLigne[i]) & 0xC0) != 0x80) return bEchec("a text is not UTF-8");
          u = (u << 6) | (static_cast<unsigned char>(sLigne[i]) & 0x3F);
        }
        j.sTexte += static_cast<wchar_t>(u);
      }
      if (!bFerme) return bEchec("a text has no closing quote");
      // Without this test, "a"b would be read as two operands with nothing between them. A '#'
      // right after the quote is refused too, while a ';' is accepted.
      if (i < n && sLigne[i] != ' ' && sLigne[i] != '\t' && sLigne[i] != ',' && sLigne[i] != '\r' && sLigne[i] != ';') {
        return bEchec("a text must end its operand");
      }
    }
    v.push_back(std::move(j));
  }
  return true;
}

// Reads an optional sign, then decimal digits or hexadecimal ones after 0x; a leading zero does
// not mean octal, so "010" is ten. Both bounds are inclusive, except when nMax is -1: then neither
// is looked at, and "-1" gives all 64 bits set even with nMin at 0. On failure *pn is left as it
// was, and pszQuoi names the quantity in the message.
bool CLecteur::bEntier(const std::string& s, i64 nMin, i64 nMax, i64* pn, const char* pszQuoi) {
  std::size_t i = 0;
  bool bNegatif = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) bNegatif = s[i++] == '-';
  int nBase = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    nBase = 16;
    i += 2;
  }
  // Stops a bare sign, a bare "0x" and the empty string. The last is what a numeric key receives
  // when its value was written in quotes, so objet="5" fails here.
  if (i >= s.size()) return bEchec(std::string(pszQuoi) + ": \"" + s + "\" is not a number");
  u64 n = 0;
  for (; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int d;
    if (std::isdigit(c)) {
      d = c - '0';
    } else if (nBase == 16 && std::isxdigit(c)) {
      d = std::toupper(c) - 'A' + 10;
    } else {
      return bEchec(std::string(pszQuoi) + ": \"" + s + "\" is not a number");
    }
    // Tests before multiplying, as the unsigned product would wrap without notice. In base 10,
    // with n = 1844674407370955161, a next digit 5 still fits (it gives 2^64 - 1); for a 6 the
    // limit falls to 1844674407370955160 and the number is refused.
    if (n > (~u64{0} - static_cast<u64>(d)) / static_cast<u64>(nBase)) return bEchec(std::string(pszQuoi) + ": " + s + " is too large");
    n = n * static_cast<u64>(nBase) + static_cast<u64>(d);
  }
  // The full 64-bit range is taken when asked (nMax = -1 marks "any 64 bits").
  if (nMax == -1) {
    *pn = static_cast<i64>(bNegatif ? ~n + 1 : n);
    return true;
  }
  const i64 nValeur = bNegatif ? -static_cast<i64>(n) : static_cast<i64>(n);
  if ((bNegatif && n > static_cast<u64>(INT64_MAX)) || (!bNegatif && n > static_cast<u64>(INT64_MAX)) ||
      nValeur < nMin || nValeur > nMax) {
    return bEchec(std::string(pszQuoi) + ": " + s + " is out of range");
  }
  *pn = nValeur;
  return true;
}

// Reads TYPE or TYPE/EXTRA: "DSTRA/5" gives the word 19 and the extra word 5, and without a slash
// the extra word is 0. A type that links a description or a name still accepts "/0", since zero
// asks for nothing.
bool CLecteur::bType(const std::string& s, u16* pw, u32* pnExtra) {
  const std::size_t nBarre = s.find('/');
  const std::string sNom = s.substr(0, nBarre);
  *pnExtra = 0;
  bool bTrouve = false;
  for (const STNomType& st : kNOMS_TYPES) {
    if (sNom == st.pszNom) {
      *pw = st.wType;
      bTrouve = true;
    }
  }
  if (!bTrouve) {
    // The first character must be a digit, so a signed number is refused as an unknown type, while
    // "0x1022" goes on to bEntier.
    if (sNom.empty() || !(std::isdigit(static_cast<unsigned char>(sNom[0])))) return bEchec("unknown type \"" + sNom + "\"");
    i64 n = 0;
    if (!bEntier(sNom, 0, 0xFFFF, &n, "type word")) return false;
    *pw = static_cast<u16>(n);
  }
  if (nBarre != std::string::npos) {
    i64 n = 0;
    if (!bEntier(s.substr(nBarre + 1), 0, 0xFFFFFFFF, &n, "extra word")) return false;
    // A word that links a description or a name holds a pointer, never a number.
    if (n != 0 && (CTypeCommun::s_bExtraDescription(*pw) || CTypeCommun::s_bExtraNom(*pw))) {
      return bEchec("type " + sNom + " takes no extra word");
    }
    *pnExtra = static_cast<u32>(n);
  }
  return true;
}

bool CLecteur::bLit(std::string_view sTexte) {
  std::size_t nDebut = 0;
  std::vector<STJeton> v;
  // The <= lets the last line be read when it has no line break, and lets an empty text count as
  // one empty line. At the last line nFin is the size of the text, which puts nDebut past it and
  // ends the loop.
  while (nDebut <= sTexte.size()) {
    std::size_t nFin = sTexte.find('\n', nDebut);
    if (nFin == std::string_view::npos) nFin = sTexte.size();
    ++m_nLigne;
    if (!bDecoupe(sTexte.substr(nDebut, nFin - nDebut), v)) return false;
    if (!v.empty() && !bLigne(v)) return false;
    nDebut = nFin + 1;
  }
  return true;
}

// A label may stand alone or before a directive or an instruction. One label is taken per line:
// what follows it is not tested for another, so a second one would be looked up as an instruction
// name.
bool CLecteur::bLigne(std::vector<STJeton>& v) {
  // A label first.
  if (!v.front().bTexte && v.front().sTete.size() > 1 && v.front().sTete.back() == ':') {
    const std::string sNom = v.front().sTete.substr(0, v.front().sTete.size() - 1);
    if (!bIdentifiant(sNom)) return bEchec("\"" + sNom + "\" is not a label name");
    STTraitementAsm* p = pclCourant();
    if (p == nullptr) return false;
    // A label is the index of the instruction that will come next, so a label after the last
    // instruction equals the instruction count and marks the end of the code. Each treatment and
    // each internal procedure has its own map, and the same label can be used again in another.
    if (!p->mapEtiquettes.emplace(sNom, p->vInstructions.size()).second) return bEchec("label \"" + sNom + "\" defined twice");
    v.erase(v.begin());
    if (v.empty()) return true;
  }
  if (!v.front().bTexte && !v.front().sTete.empty() && v.front().sTete[0] == '.') return bDirective(v);
  return bInstruction(v);
}

bool CLecteur::bDirective(const std::vector<STJeton>& v) {
  const std::string& s = v.front().sTete;
  if (s == ".bloc") return bBloc(v);
  if (s == ".traitement") return bTraitement(v);
  if (s == ".interne") return bInterne(v);
  if (s == ".locale") return bVariable(v, 'l');
  if (s == ".parametre") return bVariable(v, 'p');
  if (s == ".globale") return bVariable(v, 'g');
  if (s == ".octets") return bOctets(v);
  if (s == ".appel") return bAppel(v);
  if (s == ".direct") return bReference(v);
  // The handlers below name the directive in their messages through this field, because several
  // directives share bMethode, bTypeCode or bNomDirective. It has to be set before any of them
  // runs.
  m_sDirective = s;
  if (s == ".information") return bInformation(v);
  if (s == ".enumeration") return bTypeCode(v, false);
  if (s == ".combinaison") return bTypeCode(v, true);
  if (s == ".classe") return bClasse(v);
  if (s == ".base") return bBase(v);
  if (s == ".membre") return bMembre(v);
  if (s == ".methode") return bMethode(v, nullptr, 0);
  // Constructors and destructors get a fixed name and a default code, whose high word bMethode
  // then imposes on a code= written by hand.
  if (s == ".constructeur") return bMethode(v, L"Constructeur", 0x90000);
  if (s == ".destructeur") return bMethode(v, L"Destructeur", 0xA0000);
  if (s == ".propriete") return bPropriete(v);
  return bEchec("unknown directive \"" + s + "\"");
}

bool CLecteur::bBloc(const std::vector<STJeton>& v) {
  // The treatment test is needed besides the flag: it refuses a first .bloc that comes after a
  // treatment has begun.
  if (m_bBlocLu || !m_st.vTraitements.empty()) return bEchec(".bloc comes once, before the first treatment");
  m_bBlocLu = true;
  for (std::size_t i = 1; i < v.size(); ++i) {
    std::string sCle, sValeur;
    if (!bCleValeur(v[i], &sCle, &sValeur)) return bEchec("expected key=value, not \"" + v[i].sTete + "\"");
    i64 n = 0;
    if (sCle == "version") {
      if (!bEntier(sValeur, 6, 20, &n, "block version")) return false;
      m_st.nVersion = static_cast<u16>(n);
    } else if (sCle == "element") {
      // The bounds join the signed and unsigned 32-bit ranges so that a word can be written either
      // way: -1 and 0xFFFFFFFF store the same bits. Other 32-bit words of the text use the same
      // pair of bounds.
      if (!bEntier(sValeur, INT32_MIN, UINT32_MAX, &n, "element word")) return false;
      m_st.nMotElement = static_cast<u32>(n);
    } else {
      return bEchec("unknown key \"" + sCle + "\" of .bloc");
    }
  }
  return true;
}

bool CLecteur::bTraitement(const std::vector<STJeton>& v) {
  if (v.size() < 2) return bEchec(".traitement needs a name");
  STTraitementAsm st;
  st.nLigne = m_nLigne;
  // By default a treatment's object is its rank in the text, from 1; objet= replaces it. The
  // default is set before bCles so that the key wins.
  st.nObjet = m_st.vTraitements.size() + 1;
  if (!bCles(v, st)) return false;
  m_st.vTraitements.push_back(std::move(st));
  // The only place where the flag goes back to false. Lines after this one belong to the new
  // treatment and no longer to the last internal procedure.
  m_bDansInterne = false;
  return true;
}

// An internal procedure starts with the object and the code version of its treatment. No directive
// leads back to the parent, so the parent's own variables, labels and instructions must all come
// before its first .interne; later lines go to the internal procedure until the next .internal one
// or the next treatment.
bool CLecteur::bInterne(const std::vector<STJeton>& v) {
  if (v.size() < 2) return bEchec(".interne needs a name");
  if (m_st.vTraitements.empty()) return bEchec(".interne comes inside a treatment: begin one with .traitement");
  STTraitementAsm& stParent = m_st.vTraitements.back();
  if (stParent.nVersionCode < formatcode::kVERSION_CODE_PROCEDURE_INTERNE) {
    return bEchec("internal procedures need a treatment of code version 600 or later");
  }
  STTraitementAsm st;
  st.nLigne = m_nLigne;
  st.nObjet = stParent.nObjet;
  st.nVersionCode = stParent.nVersionCode;
  if (!bCles(v, st)) return false;
  // Checked a second time because a version= on this line may have lowered the version taken from
  // the parent.
  if (st.nVersionCode < formatcode::kVERSION_CODE_PROCEDURE_INTERNE) {
    return bEchec("internal procedures need a treatment of code version 600 or later");
  }
  stParent.vInternes.push_back(std::move(st));
  m_bDansInterne = true;
  return true;
}

// Reads the name and the keys shared by .traitement and .interne into st, whose defaults the
// caller has set. Both callers have checked that v[1] exists. They add st to its list only when
// this succeeds, so a line in error leaves no half-filled treatment behind.
bool CLecteur::bCles(const std::vector<STJeton>& v, STTraitementAsm& st) {
  if (v[1].bTexte) {
    if (!v[1].sTete.empty()) return bEchec("the name of .traitement is a word or a text");
    st.sNom = v[1].sTexte;
  } else {
    st.sNom.assign(v[1].sTete.begin(), v[1].sTete.end());
  }
  for (std::size_t i = 2; i < v.size(); ++i) {
    std::string sCle, sValeur;
    if (!bCleValeur(v[i], &sCle, &sValeur) && !(v[i].bTexte && v[i].sTete.size() > 1 && v[i].sTete.back() == '=')) {
      return bEchec("expected key=value, not \"" + v[i].sTete + "\"");
    }
    // A quoted value leaves the key with its '=' in sTete, so the last character is dropped:
    // "parent=" becomes "parent". The numeric keys do not look at the text and fail on the empty
    // value.
    if (v[i].bTexte) sCle = v[i].sTete.substr(0, v[i].sTete.size() - 1);
    i64 n = 0;
    if (sCle == "parent") {
      if (v[i].bTexte) {
        st.sParent = v[i].sTexte;
      } else {
        st.sParent.assign(sValeur.begin(), sValeur.end());
      }
    } else if (sCle == "objet") {
      if (!bEntier(sValeur, 0, -1, &n, "object identifier")) return false;
      st.nObjet = static_cast<u64>(n);
    } else if (sCle == "code") {
      if (!bEntier(sValeur, INT32_MIN, UINT32_MAX, &n, "code identifier")) return false;
      st.nCode = static_cast<u32>(n);
    } else if (sCle == "drapeaux") {
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "description flags")) return false;
      st.nDrapeaux = static_cast<u32>(n);
    } else if (sCle == "automatisme") {
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "automatic-procedure word")) return false;
      st.nAutomatisme = static_cast<u32>(n);
    } else if (sCle == "periode") {
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "timer period")) return false;
      st.nPeriode = static_cast<u32>(n);
    } else if (sCle == "convention") {
      if (!bEntier(sValeur, INT32_MIN, INT32_MAX, &n, "calling convention")) return false;
      st.nConvention = static_cast<i32>(n);
    } else if (sCle == "taille") {
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "code size")) return false;
      st.nTailleCode = static_cast<u32>(n);
    } else if (sCle == "version") {
      if (!bEntier(sValeur, 0, 0xFFFF, &n, "code version")) return false;
      // This version also chooses the instruction table that bInstruction searches, and whether a
      // library call carries its options word. It is therefore known before the first instruction
      // is read.
      st.nVersionCode = static_cast<u32>(n);
    } else if (sCle == "min" || sCle == "max") {
      if (!bEntier(sValeur, 0, 255, &n, "parameter count")) return false;
      (sCle == "min" ? st.nMin : st.nMax) = static_cast<u8>(n);
    } else if (sCle == "options") {
      if (!bEntier(sValeur, 0, 255, &n, "treatment flags")) return false;
      st.nOptions = static_cast<u8>(n);
    } else if (sCle == "nommes") {
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "named-parameter slot count")) return false;
      st.nEmplacementsNommes = static_cast<u32>(n);
    } else if (sCle == "cache") {
      if (!bEntier(sValeur, 0, 0xFFFF, &n, "direct-cache entry count")) return false;
      st.nCacheDirect = static_cast<u16>(n);
    } else if (sCle == "ressource") {
      if (!bEntier(sValeur, 0, -1, &n, "resource identifier")) return false;
      st.nRessource = static_cast<u64>(n);
    } else if (sCle == "fin" || sCle == "erreur" || sCle == "exception") {
      if (!bIdentifiant(sValeur)) return bEchec("\"" + sValeur + "\" is not a label name");
      STEtiquetteAsm& stE = sCle == "fin" ? st.stFin : sCle == "erreur" ? st.stErreur : st.stException;
      // Just the name and the line are kept, since these labels name places in code that has not
      // been read yet.
      stE = {m_nLigne, sValeur};
    } else {
      return bEchec("unknown key \"" + sCle + "\" of " + v.front().sTete);
    }
  }
  return true;
}

// cForme is 'l', 'p' or 'g'. A global starts with its identifier, which moves the name one token
// on. Parameters are stored among the locals, so they take a local index in the order of their
// lines as well as a parameter number. The type must come before the keys because it decides which
// keys are accepted; a key that does not suit the type ends as an unknown key.
bool CLecteur::bVariable(const std::vector<STJeton>& v, char cForme) {
  STTraitementAsm* p = pclCourant();
  if (p == nullptr) return false;
  STVariableAsm st;
  st.nLigne = m_nLigne;
  std::size_t i = 1;
  if (cForme == 'g') {
    i64 n = 0;
    if (v.size() < 2) return bEchec(".globale needs an identifier, a name and a type");
    if (!bEntier(v[1].sTete, 0, 0xFFFF, &n, "global identifier")) return false;
    st.nIdentifiant = static_cast<u16>(n);
    i = 2;
  }
  if (v.size() <= i) return bEchec("a variable needs a name and a type");
  // "-" is a local left undescribed.
  if (cForme == 'l' && !v[i].bTexte && v[i].sTete == "-") {
    if (v.size() != i + 1) return bEchec("an undescribed local takes nothing more");
    st.bDecrite = false;
    // The entry is stored all the same because it holds an index: with the locals a, - and b, the
    // name b stands for index 2.
    p->vLocales.push_back(std::move(st));
    return true;
  }
  if (v[i].bTexte) {
    st.sNom = v[i].sTexte;
  } else {
    if (!bIdentifiant(v[i].sTete)) return bEchec("\"" + v[i].sTete + "\" is not a variable name");
    st.sNom.assign(v[i].sTete.begin(), v[i].sTete.end());
  }
  ++i;
  if (v.size() <= i || v[i].bTexte) return bEchec("the variable \"" + sEnUtf8(st.sNom) + "\" needs a type");
  if (!bType(v[i].sTete, &st.wType, &st.nExtra)) return false;
  st.sNomStandard = sNomStandard(st.sNom);
  if (cForme == 'p') {
    // The number of a parameter is the count of variables that already have one, 0xFFFF marking
    // those that have none. Locals and globals given a number by param= count too: after one
    // .parametre and a .locale with param=1, the next .parametre gets 2.
    int nParametres = 0;
    for (const STVariableAsm& stV : p->vLocales) nParametres += stV.nParametre != 0xFFFF ? 1 : 0;
    for (const STVariableAsm& stV : p->vGlobales) nParametres += stV.nParametre != 0xFFFF ? 1 : 0;
    st.nParametre = static_cast<u16>(nParametres);
  }
  for (++i; i < v.size(); ++i) {
    std::string sCle, sValeur;
    // The quoted form is handled before bCleValeur, which would hand back an empty value for it.
    // Either form replaces the standard name computed from the name above.
    if (v[i].bTexte && v[i].sTete == "std=") {
      st.sNomStandard = v[i].sTexte;
      continue;
    }
    if (!bCleValeur(v[i], &sCle, &sValeur)) return bEchec("expected key=value, not \"" + v[i].sTete + "\"");
    i64 n = 0;
    if (sCle == "param" && cForme != 'p') {
      if (!bEntier(sValeur, 0, 0xFFFF, &n, "parameter number")) return false;
      st.nParametre = static_cast<u16>(n);
    } else if (sCle == "drapeaux") {
      if (!bEntier(sValeur, 0, 255, &n, "variable flags")) return false;
      st.nDrapeaux = static_cast<u8>(n);
    } else if (sCle == "std") {
      st.sNomStandard.assign(sValeur.begin(), sValeur.end());
    } else if (sCle == "element" && (st.wType == 34 || st.wType == 0x1022 || st.wType == 62)) {
      if (!bType(sValeur, &st.wElement, &st.nExtraElement)) return false;
      if (CTypeCommun::s_bExtraDescription(st.wElement) || CTypeCommun::s_bExtraNom(st.wElement)) {
        return bEchec("an element type links no description here");
      }
    } else if (sCle == "dimensions" && (st.wType == 34 || st.wType == 0x1022)) {
      // N, or N:M:... (at most ten).
      std::size_t nDebut = 0;
      while (nDebut <= sValeur.size()) {
        // find gives npos when no colon is left, and min turns that into the end of the value.
        // "3:4" gives 3 then 4; "3:" runs once more on an empty piece, which bEntier refuses. A
        // dimension may be as low as -1.
        const std::size_t nFin = std::min(sValeur.find(':', nDebut), sValeur.size());
        if (!bEntier(sValeur.substr(nDebut, nFin - nDebut), -1, 0x7FFFFFFF, &n, "dimension")) return false;
        st.tabDimensions.push_back(static_cast<i32>(n));
        nDebut = nFin + 1;
      }
      if (st.tabDimensions.size() > 10) return bEchec("an array has at most ten dimensions");
    } else if (sCle == "cle" && st.wType == 62) {
      u32 nExtraCle = 0;
      if (!bType(sValeur, &st.wCle, &nExtraCle)) return false;
    } else if (sCle == "description" && st.wType == 111) {
      // The file or query the Record is declared on (declaration entry 2).
      if (v[i].bTexte) {
        st.sDescription = v[i].sTexte;
      } else {
        st.sDescription.assign(sValeur.begin(), sValeur.end());
      }
    } else if (sCle == "classe" && (st.wType == 37 || st.wType == 0x1025)) {
      if (!bIdentifiant(sValeur)) return bEchec("\"" + sValeur + "\" is not a class name");
      st.sClasse.assign(sValeur.begin(), sValeur.end());
    } else {
      return bEchec("unknown key \"" + sCle + "\" of a variable");
    }
  }
  // Zero stands for "no element= given". It is also the word of EMPTY, so element=EMPTY is refused
  // by the same test.
  if ((st.wType == 34 || st.wType == 0x1022 || st.wType == 62) && st.wElement == 0) {
    return bEchec("an array needs element=TYPE");
  }
  if ((st.wType == 37 || st.wType == 0x1025) && st.sClasse.empty()) return bEchec("a class-typed variable needs classe=NAME");
  // Set after the keys, and nothing written is lost by it: classe= is not accepted for this type.
  if (st.wType == 111) st.sClasse = kTYPE_ENREGISTREMENT;
  (cForme == 'g' ? p->vGlobales : p->vLocales).push_back(std::move(st));
  return true;
}

// The bytes are stored as one entry in the list of instructions, so they keep their place among
// them and labels count the whole line as one step. The check on exactly two hexadecimal digits
// comes before std::stoul, which therefore has a number it can read.
bool CLecteur::bOctets(const std::vector<STJeton>& v) {
  STTraitementAsm* p = pclCourant();
  if (p == nullptr) return false;
  STInstructionAsm st;
  st.nLigne = m_nLigne;
  st.bBrut = true;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const std::string& s = v[i].sTete;
    if (v[i].bTexte || s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) ||
        !std::isxdigit(static_cast<unsigned char>(s[1]))) {
      return bEchec(".octets takes bytes in hexadecimal (\"0A\"), not \"" + s + "\"");
    }
    st.vOctets.push_back(static_cast<u8>(std::stoul(s, nullptr, 16)));
  }
  p->vInstructions.push_back(std::move(st));
  return true;
}

// One line makes one entry, whatever its number of words. A word may be written signed or
// unsigned: -1 is kept as 0xFFFFFFFF.
bool CLecteur::bAppel(const std::vector<STJeton>& v) {
  STTraitementAsm* p = pclCourant();
  if (p == nullptr) return false;
  std::vector<u32> vMots;
  for (std::size_t i = 1; i < v.size(); ++i) {
    i64 n = 0;
    if (v[i].bTexte || !bEntier(v[i].sTete, -2147483648LL, 4294967295LL, &n, "a word of a call-table entry")) {
      return false;
    }
    vMots.push_back(static_cast<u32>(n));
  }
  if (vMots.empty()) return bEchec(".appel takes the 32-bit words of one entry");
  p->vAppels.push_back(std::move(vMots));
  return true;
}

bool CLecteur::bReference(const std::vector<STJeton>& v) {
  STTraitementAsm* p = pclCourant();
  if (p == nullptr) return false;
  // Two to four tokens leave at most two operands, which keeps the index k below at 0 or 1.
  if (v.size() < 2 || v.size() > 4) return bEchec(".direct takes a kind and up to two operands");
  STTraitementAsm::STReferenceAsm st;
  i64 n = 0;
  if (v[1].bTexte || !bEntier(v[1].sTete, 0, UINT32_MAX, &n, "a direct reference's kind")) return false;
  st.nGenre = static_cast<u32>(n);
  for (std::size_t i = 2; i < v.size(); ++i) {
    const std::size_t k = i - 2;
    if (v[i].bTexte) {
      // Records that this operand is a name and not a number, so that a reader of the entry knows
      // which of tabTexte and tabValeur to use.
      st.tabNom[k] = true;
      st.tabTexte[k] = v[i].sTexte;
    } else {
      if (!bEntier(v[i].sTete, INT32_MIN, UINT32_MAX, &n, "a direct reference's operand")) return false;
      st.tabValeur[k] = static_cast<u32>(n);
    }
  }
  p->vReferences.push_back(std::move(st));
  return true;
}

// Checks and stores one operand of the kind given by a letter. sValeur is the operand without its
// kind prefix; for a text, the content is taken from the token j instead. The value goes to
// nValeur, sEtiquette or sTexte according to the kind.
bool CLecteur::bOperande(const STJeton& j, char cGenre, const std::string& sValeur, STOperandeAsm& st) {
  st.cGenre = cGenre;
  switch (cGenre) {
    // The range covers both readings of a byte, so -1 and 255 are each accepted. Words and dwords
    // below follow the same rule for their sizes.
    case 'b': return bEntier(sValeur, -128, 255, &st.nValeur, "byte operand");
    case 'd': return bEntier(sValeur, INT32_MIN, UINT32_MAX, &st.nValeur, "dword operand");
    case 'q': return bEntier(sValeur, 0, -1, &st.nValeur, "8-byte operand");
    case 'w': {
      // A local's name stands for its index (among the locals of the
      // treatment or internal procedure the line belongs to).
      if (bIdentifiant(sValeur)) {
        const STTraitementAsm* pstCourant = pclCourant();
        if (pstCourant == nullptr) return false;
        const std::vector<STVariableAsm>& vLocales = pstCourant->vLocales;
        for (std::size_t i = 0; i < vLocales.size(); ++i) {
          // Undescribed locals are passed over but still counted, so i stays the true index. The
          // comparison respects case, and the first local of that name wins. A local must be
          // declared above the instruction that names it.
          if (vLocales[i].bDecrite && vLocales[i].sNom == std::wstring(sValeur.begin(), sValeur.end())) {
            st.nValeur = static_cast<i64>(i);
            return true;
          }
        }
        return bEchec("unknown local \"" + sValeur + "\"");
      }
      return bEntier(sValeur, -32768, 65535, &st.nValeur, "word operand");
    }
    case 'j': case 'o':
      if (bIdentifiant(sValeur)) {
        // The name is kept without looking it up, as the label of a forward jump is not defined
        // yet. A number is taken instead as the jump offset itself.
        st.sEtiquette = sValeur;
        return true;
      }
      return bEntier(sValeur, INT32_MIN, INT32_MAX, &st.nValeur, "jump offset");
    case 'a': case 'c':
      if (!j.bTexte) return bEchec("a text operand is written in quotes");
      st.sTexte = j.sTexte;
      return true;
    case 't': {
      u16 w = 0;
      if (!bType(sValeur, &w, &st.nExtra)) return false;
      st.nValeur = w;
      return true;
    }
    default: return bEchec(std::string("unknown operand kind ") + cGenre);
  }
}

bool CLecteur::bFonctionMachine(const std::vector<STJeton>& v) {
  // "Fonction NAME SYNTAX [0]": the call of the machine's built-in NAME
  // (its first entry of that name), overload SYNTAX, with a result unless
  // the last token is 0: LibCall of component 0.
  if (v.size() < 3 || v.size() > 4 || v[1].bTexte) return bEchec("Fonction takes a name, a syntax and an optional 0");
  // The position in the machine's table is the function number that LibCall receives. Entries with
  // no name are skipped but keep their position.
  int nPosition = -1;
  for (int i = 0; i < CTablesComposanteVM::kNB_FONCTIONS; ++i) {
    const char* psz = CTablesComposanteVM::s_pszNomFonction(i);
    if (psz != nullptr && v[1].sTete == psz) {
      nPosition = i;
      break;
    }
  }
  if (nPosition < 0) return bEchec("the machine has no function \"" + v[1].sTete + "\"");
  return bAppelComposante(v, 0, nPosition, CTablesComposanteVM::s_nNbSyntaxe(nPosition));
}

bool CLecteur::bFonctionMoteur(const std::vector<STJeton>& v) {
  // "FonctionQB NAME SYNTAX [0]": the same for a function of the database
  // engine (component 7), from the engine's table of its functions.
  if (v.size() < 3 || v.size() > 4 || v[1].bTexte) return bEchec("FonctionQB takes a name, a syntax and an optional 0");
  const int nPosition = nPositionFonctionQB7(v[1].sTete.c_str());
  if (nPosition < 0) return bEchec("the engine has no function \"" + v[1].sTete + "\"");
  return bAppelComposante(v, 7, nPosition, gtabFonctionQB7[nPosition].nNbSyntaxe);
}

bool CLecteur::bAppelComposante(const std::vector<STJeton>& v, int nComposante, int nPosition, int nNbSyntaxe) {
  const int nSyntaxe = std::atoi(v[2].sTete.c_str());
  if (nSyntaxe < 0 || nSyntaxe >= nNbSyntaxe) return bEchec(v[1].sTete + " has no syntax " + v[2].sTete);
  const bool bResultat = v.size() < 4 || v[3].sTete != "0";
  // The call is rebuilt as the tokens of a LibCall line and sent through bInstruction, so it is
  // checked and stored like one written by hand. A machine function at position 37, with syntax 2
  // and a final 0, becomes LibCall b:0 w:37 b:2 b:0 d:0. Each operand carries its kind because
  // bInstruction accepts a prefix on all operands or on none.
  std::vector<STJeton> vLibCall(1);
  vLibCall[0].sTete = "LibCall";
  for (const std::string& sOp : {"b:" + std::to_string(nComposante), "w:" + std::to_string(nPosition),
                                 "b:" + std::to_string(nSyntaxe), std::string(bResultat ? "b:1" : "b:0"),
                                 std::string("d:0")}) {
    STJeton j;
    j.sTete = sOp;
    vLibCall.push_back(j);
  }
  STTraitementAsm* p = pclCourant();
  if (p == nullptr) return false;
  // The options word exists from code version 300.
  if (p->nVersionCode < 300) vLibCall.pop_back();
  return bInstruction(vLibCall);
}

// ---- Classes ---------------------------------------------------------------------------------
//
// A class's record is laid out as the class loader reads it: the bases'
// parts first, in order, then the class's own instance members, each on
// the boundary of its size (8 at most); an instance's member memory is
// rounded up to 8 bytes. Static members follow each other in the static
// block, as the loader sums them.

namespace {
// Works on the class's own layout: a size of 3 gives 2, and 16 gives 8.
u32 nAlignement(int nTaille) { return nTaille >= 8 ? 8u : nTaille >= 4 ? 4u : nTaille >= 2 ? 2u : 1u; }
// Rounds up to a multiple of nPas, which must not be zero: nArrondi(5, 4) is 8 / 4 * 4 = 8, and a
// multiple is left as it is.
u32 nArrondi(u32 n, u32 nPas) { return (n + nPas - 1) / nPas * nPas; }
// Compares without regard to case, one character at a time. Classes, declared types and their
// values use it, so "Sens" and "SENS" count as the same name when duplicates are looked for.
bool bMemeNomClasse(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}
}  // namespace

// An unquoted name must be an identifier; a quoted one may hold other characters. A token with
// something before its quote, such as nom="x", is refused, so a key cannot be taken for a name.
bool CLecteur::bNomDirective(const std::vector<STJeton>& v, std::size_t i, std::wstring& s) {
  if (v.size() <= i) return bEchec(m_sDirective + " needs a name");
  if (v[i].bTexte) {
    if (!v[i].sTete.empty()) return bEchec("the name of " + m_sDirective + " is a word or a text");
    s = v[i].sTexte;
  } else {
    if (!bIdentifiant(v[i].sTete)) return bEchec("\"" + v[i].sTete + "\" is not a name");
    s.assign(v[i].sTete.begin(), v[i].sTete.end());
  }
  return true;
}

bool CLecteur::bInformation(const std::vector<STJeton>& v) {
  STInformationAsm& st = m_st.stInformation;
  // Set even when the line has no key. A line that comes later changes just the keys it gives.
  st.bEcrite = true;
  for (std::size_t i = 1; i < v.size(); ++i) {
    std::string sCle, sValeur;
    if (!bCleValeur(v[i], &sCle, &sValeur)) return bEchec("expected key=value, not \"" + v[i].sTete + "\"");
    if (sCle == "nom") {
      if (v[i].bTexte) {
        st.sNom = v[i].sTexte;
      } else {
        st.sNom.assign(sValeur.begin(), sValeur.end());
      }
    } else if (sCle == "numero") {
      i64 n = 0;
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "element number")) return false;
      st.nNumero = static_cast<u32>(n);
    } else {
      return bEchec("unknown key \"" + sCle + "\" of .information");
    }
  }
  return true;
}

bool CLecteur::bTypeCode(const std::vector<STJeton>& v, bool bCombinaison) {
  STTypeCodeAsm st;
  st.nLigne = m_nLigne;
  st.bCombinaison = bCombinaison;
  if (!bNomDirective(v, 1, st.sNom)) return false;
  // Enumerations and combinations share one list, so one of each cannot have the same name.
  for (const STTypeCodeAsm& autre : m_st.stInformation.vTypes) {
    if (bMemeNomClasse(autre.sNom, st.sNom)) return bEchec("type \"" + sEnUtf8(st.sNom) + "\" declared twice");
  }
  for (std::size_t i = 2; i < v.size(); ++i) {
    std::wstring sMembre;
    if (!bNomDirective(v, i, sMembre)) return false;
    for (const std::wstring& sAutre : st.vMembres) {
      if (bMemeNomClasse(sAutre, sMembre)) {
        return bEchec("\"" + sEnUtf8(sMembre) + "\" named twice in \"" + sEnUtf8(st.sNom) + "\"");
      }
    }
    st.vMembres.push_back(std::move(sMembre));
  }
  if (st.vMembres.empty()) return bEchec(m_sDirective + " needs at least one " + (bCombinaison ? "option" : "value"));
  // Declaring a type is enough to have the information part marked as written, with or without an
  // .information line.
  m_st.stInformation.bEcrite = true;
  m_st.stInformation.vTypes.push_back(std::move(st));
  return true;
}

bool CLecteur::bClasse(const std::vector<STJeton>& v) {
  STClasseAsm st;
  st.nLigne = m_nLigne;
  if (!bNomDirective(v, 1, st.st.sNom)) return false;
  for (const STClasseAsm& autre : m_st.vClasses) {
    if (bMemeNomClasse(autre.st.sNom, st.st.sNom)) {
      return bEchec("class \"" + sEnUtf8(st.st.sNom) + "\" declared twice");
    }
  }
  for (std::size_t i = 2; i < v.size(); ++i) {
    std::string sCle, sValeur;
    if (!bCleValeur(v[i], &sCle, &sValeur)) return bEchec("expected key=value, not \"" + v[i].sTete + "\"");
    i64 n = 0;
    if (sCle == "code") {
      if (!bEntier(sValeur, 0, -1, &n, "class code identifier")) return false;
      st.st.nIdCode = static_cast<u64>(n);
    } else if (sCle == "version") {
      if (!bEntier(sValeur, 81, 96, &n, "class record version")) return false;
      st.nVersion = static_cast<u16>(n);
    } else {
      return bEchec("unknown key \"" + sCle + "\" of .classe");
    }
  }
  // From here on this class is the current one, and the bases, members, methods and properties
  // that follow are added to it.
  m_st.vClasses.push_back(std::move(st));
  return true;
}

bool CLecteur::bBase(const std::vector<STJeton>& v) {
  STClasseAsm* p = pclClasseCourante();
  if (p == nullptr) return false;
  std::wstring sNom;
  if (!bNomDirective(v, 1, sNom)) return false;
  u8 nAcces = 2;
  for (std::size_t i = 2; i < v.size(); ++i) {
    std::string sCle, sValeur;
    i64 n = 0;
    if (!bCleValeur(v[i], &sCle, &sValeur) || sCle != "acces") return bEchec(".base takes acces=N only");
    if (!bEntier(sValeur, 0, 255, &n, "inheritance access")) return false;
    nAcces = static_cast<u8>(n);
  }
  // A base resets the class's size to that of its bases, which would lose the room of instance
  // members already placed. Static members do not move nFinPropre, so they may come before a base.
  if (p->nFinPropre != 0) return bEchec("the bases of a class come before its instance members");
  const STClasseAsm* pclBase = nullptr;
  for (const STClasseAsm& c : m_st.vClasses) {
    // The class itself is excluded, since it is already in the list. Names are unique there, so at
    // most one class matches.
    if (&c != p && bMemeNomClasse(c.st.sNom, sNom)) pclBase = &c;
  }
  if (pclBase == nullptr) return bEchec("base class \"" + sEnUtf8(sNom) + "\" is not declared before");
  for (int i = 0; i < 8; ++i) {
    // The sizes of the bases add up: a first base of 16 bytes and a second of 8 leave anBase at
    // 24. The base's size is final by now, because a class gets no more members once another has
    // begun.
    p->st.anBase[i] += pclBase->st.anTaille[i];
    p->st.anTaille[i] = p->st.anBase[i];
  }
  p->st.tabBase.emplace_back(sNom, nAcces);
  return true;
}

bool CLecteur::bMembre(const std::vector<STJeton>& v) {
  STClasseAsm* p = pclClasseCourante();
  if (p == nullptr) return false;
  asm_::STMembreClasse m;
  if (!bNomDirective(v, 1, m.sNom)) return false;
  if (v.size() < 3 || v[2].bTexte) return bEchec(".membre needs a name and a type");
  u32 nExtra = 0;
  if (!bType(v[2].sTete, &m.wType, &nExtra)) return false;
  if (nExtra != 0) return bEchec("a member's type is written without an extra word");
  std::optional<u32> nOffset;
  for (std::size_t i = 3; i < v.size(); ++i) {
    if (!v[i].bTexte && v[i].sTete == "statique") {
      m.nAcces |= 0x40;
      continue;
    }
    if (!v[i].bTexte && v[i].sTete == "section") {
      m.bAttributSection = true;
      continue;
    }
    std::string sCle, sValeur;
    if (!bCleValeur(v[i], &sCle, &sValeur)) {
      return bEchec("expected key=value, statique or section, not \"" + v[i].sTete + "\"");
    }
    i64 n = 0;
    if (sCle == "acces") {
      if (!bEntier(sValeur, 0, 255, &n, "member access")) return false;
      // Keeps the static bit, so "statique acces=2" and "acces=2 statique" both end as 0x42. Bit
      // 0x40 inside the number written makes the member static as well.
      m.nAcces = static_cast<u8>((m.nAcces & 0x40) | n);
    } else if (sCle == "offset") {
      if (!bEntier(sValeur, 0, INT32_MAX, &n, "member offset")) return false;
      nOffset = static_cast<u32>(n);
    } else if (sCle == "classe") {
      if (m.wType != 37 && m.wType != 0x1025) {
        return bEchec("classe= names the class of a class-typed member (types 37 and 0x1025)");
      }
      m.sClasse.assign(sValeur.begin(), sValeur.end());
    } else if (sCle == "attribut") {
      if (!bEntier(sValeur, 0, 0xFFFF, &n, "attribute kind")) return false;
      m.tabAttributs.push_back(static_cast<u32>(n));
    } else {
      return bEchec("unknown key \"" + sCle + "\" of .membre");
    }
  }
  const int nTaille = CTypeCommun(m.wType).nGetSize();
  // The layout below needs a size, so a type for which none is known cannot be a member.
  if (nTaille <= 0) return bEchec("a member of type " + v[2].sTete + " has no size of its own");
  const bool bStatique = (m.nAcces & 0x40) != 0;
  // The critical sections are numbered in the class's own part (or in its
  // static block).
  if (m.bAttributSection) {
    // Instance and static sections are numbered apart, each from 0 in the order of their lines.
    int nSections = 0;
    for (const asm_::STMembreClasse& autre : p->st.tabMembre) {
      if (autre.bAttributSection && ((autre.nAcces & 0x40) != 0) == bStatique) ++nSections;
    }
    m.nSection = nSections;
  }
  u32 nPosition = 0;
  if (bStatique) {
    nPosition = nOffset.value_or(p->nTailleStatique);
    // Static members are packed with no alignment. The max keeps the end of the block where it is
    // when offset= places a member lower down.
    p->nTailleStatique = std::max(p->nTailleStatique, nPosition + static_cast<u32>(nTaille));
  } else {
    // Members of 1, 4 and 1 bytes go to 0, 4 and 8: the second is rounded up from 1 to 4, and
    // nFinPropre ends at 9. The class's size is then its bases plus 16, while nFinPropre itself
    // stays unrounded so that a next small member can use the padding.
    nPosition = nOffset.value_or(nArrondi(p->nFinPropre, nAlignement(nTaille)));
    p->nFinPropre = std::max(p->nFinPropre, nPosition + static_cast<u32>(nTaille));
    for (int i = 0; i < 8; ++i) p->st.anTaille[i] = p->st.anBase[i] + nArrondi(p->nFinPropre, 8);
  }
  // All entries get the same position, counted from the start of the class's own part (or of its
  // static block); the size of the bases is not added here.
  for (u32& n : m.anOffset) n = nPosition;
  p->st.tabMembre.push_back(std::move(m));
  return true;
}

// Serves .methode with pszNom null, and the two special methods with their fixed name and code.
// The object defaults to the class's code= and objet= replaces it. A plain method must give code=,
// while a constructor or destructor can do without it.
bool CLecteur::bMethode(const std::vector<STJeton>& v, const wchar_t* pszNom, u32 nGenreImpose) {
  STClasseAsm* p = pclClasseCourante();
  if (p == nullptr) return false;
  asm_::STMethodeClasse m;
  std::size_t i = 1;
  if (pszNom != nullptr) {
    m.sNom = pszNom;
    m.nGenre = nGenreImpose;
  } else {
    if (!bNomDirective(v, 1, m.sNom)) return false;
    i = 2;
  }
  m.nIdCode = p->st.nIdCode;
  bool bCode = pszNom != nullptr;
  for (; i < v.size(); ++i) {
    if (!v[i].bTexte && (v[i].sTete == "virtuelle" || v[i].sTete == "statique")) {
      m.nAcces |= v[i].sTete == "virtuelle" ? 0x80 : 0x40;
      continue;
    }
    std::string sCle, sValeur;
    if (!bCleValeur(v[i], &sCle, &sValeur)) {
      return bEchec("expected key=value, virtuelle or statique, not \"" + v[i].sTete + "\"");
    }
    i64 n = 0;
    if (sCle == "code") {
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "method code")) return false;
      m.nGenre = static_cast<u32>(n);
      bCode = true;
    } else if (sCle == "objet") {
      if (!bEntier(sValeur, 0, -1, &n, "object identifier")) return false;
      m.nIdCode = static_cast<u64>(n);
    } else if (sCle == "acces") {
      if (!bEntier(sValeur, 0, 255, &n, "method access")) return false;
      // The virtual and static bits survive acces=, so the words and the key can come in either
      // order.
      m.nAcces = static_cast<u8>((m.nAcces & 0xC0) | n);
    } else if (sCle == "surcharge") {
      // One overload: OBJECT:CODE.
      const std::size_t nDeux = sValeur.find(':');
      i64 nObjet = 0;
      if (nDeux == std::string::npos) return bEchec("surcharge= is OBJECT:CODE");
      if (!bEntier(sValeur.substr(0, nDeux), 0, -1, &nObjet, "overload object") ||
          !bEntier(sValeur.substr(nDeux + 1), 0, UINT32_MAX, &n, "overload code")) {
        return false;
      }
      m.tabSurcharge.emplace_back(static_cast<u64>(nObjet), static_cast<u32>(n));
    } else {
      return bEchec("unknown key \"" + sCle + "\" of " + m_sDirective);
    }
  }
  if (!bCode) return bEchec(".methode needs code=, the code of its treatment");
  // With .constructeur, code=0x90002 passes and 0xA0000 is refused, since the high word must be 9.
  // The message gives that high word in decimal.
  if (nGenreImpose != 0 && (m.nGenre & 0xFFFF0000u) != nGenreImpose) {
    return bEchec(m_sDirective + " takes a code whose high word is " + std::to_string(nGenreImpose >> 16));
  }
  // All bits set means that no object is known: neither the class nor this line has given one.
  if (m.nIdCode == ~u64{0}) return bEchec(m_sDirective + " needs objet= in a class without code=");
  p->st.tabMethode.push_back(std::move(m));
  return true;
}

bool CLecteur::bPropriete(const std::vector<STJeton>& v) {
  STClasseAsm* p = pclClasseCourante();
  if (p == nullptr) return false;
  asm_::STProprieteClasse m;
  if (!bNomDirective(v, 1, m.sNom)) return false;
  if (v.size() < 3 || v[2].bTexte) return bEchec(".propriete needs a name and a type");
  u32 nExtra = 0;
  if (!bType(v[2].sTete, &m.wType, &nExtra)) return false;
  if (nExtra != 0) return bEchec("a property's type is written without an extra word");
  // As for methods, the object comes from the class and objet= on this line replaces it; the test
  // after the loop refuses a property left with none.
  m.nIdCode = p->st.nIdCode;
  for (std::size_t i = 3; i < v.size(); ++i) {
    std::string sCle, sValeur;
    if (!bCleValeur(v[i], &sCle, &sValeur)) return bEchec("expected key=value, not \"" + v[i].sTete + "\"");
    i64 n = 0;
    if (sCle == "objet") {
      if (!bEntier(sValeur, 0, -1, &n, "object identifier")) return false;
      m.nIdCode = static_cast<u64>(n);
    } else if (sCle == "lecture" || sCle == "ecriture") {
      if (!bEntier(sValeur, 0, 255, &n, "accessor access")) return false;
      (sCle == "lecture" ? m.nLecture : m.nEcriture) = static_cast<u8>(n);
    } else if (sCle == "drapeaux") {
      if (!bEntier(sValeur, 0, UINT32_MAX, &n, "procedure flags")) return false;
      m.nFlags = static_cast<u32>(n);
    } else {
      return bEchec("unknown key \"" + sCle + "\" of .propriete");
    }
  }
  if (m.nIdCode == ~u64{0}) return bEchec(".propriete needs objet= in a class without code=");
  p->st.tabPropriete.push_back(std::move(m));
  return true;
}

// Finds the opcode for the code version of the current treatment, reads the operands, and adds the
// instruction only when all of them are good. Fonction and FonctionQB are not opcodes: they are
// turned into a LibCall, which comes back through here.
bool CLecteur::bInstruction(const std::vector<STJeton>& v) {
  STTraitementAsm* p = pclCourant();
  if (p == nullptr) return false;
  const STJeton& jNom = v.front();
  if (jNom.bTexte) return bEchec("an instruction name is expected");
  if (jNom.sTete == "Fonction") return bFonctionMachine(v);
  if (jNom.sTete == "FonctionQB") return bFonctionMoteur(v);
  const eGENERATION eGen = eGenerationCode(p->nVersionCode);
  std::string sNom = jNom.sTete;
  int nOpcode = nChercheOpcode(eGen, sNom.c_str());
  if (nOpcode < 0) {
    // An instruction may be written without its "Inst_" prefix. The name as written is tried
    // first, and sNom keeps the form that was found because the signature is looked up with it.
    sNom = "Inst_" + sNom;
    nOpcode = nChercheOpcode(eGen, sNom.c_str());
  }
  if (nOpcode < 0) {
    return bEchec("unknown instruction \"" + jNom.sTete + "\" for code version " + std::to_string(p->nVersionCode));
  }
  STInstructionAsm st;
  st.nLigne = m_nLigne;
  st.nOpcode = static_cast<u8>(nOpcode);

  // Operands with their kinds ("w:2"), or plain ones read by the table.
  auto bExplicite = [](const STJeton& j) {
    return j.sTete.size() >= 2 && j.sTete[1] == ':' && std::strchr("bwdqjoact", j.sTete[0]) != nullptr;
  };
  std::size_t nExplicites = 0;
  for (std::size_t i = 1; i < v.size(); ++i) nExplicites += bExplicite(v[i]) ? 1 : 0;
  const std::size_t nOperandes = v.size() - 1;
  // With a mixture, a plain operand could not be matched to a place in the signature, so the
  // prefixes are required on all operands or on none.
  if (nExplicites != 0 && nExplicites != nOperandes) {
    return bEchec("the operands of " + sNom + " either all carry their kinds or none does");
  }
  if (nExplicites != 0) {
    for (std::size_t i = 1; i < v.size(); ++i) {
      STOperandeAsm stOp;
      if (!bOperande(v[i], v[i].sTete[0], v[i].sTete.substr(2), stOp)) return false;
      st.vOperandes.push_back(std::move(stOp));
    }
  } else {
    const char* pszGenres = pszSignatureOperandes(sNom.c_str());
    // An instruction with no known signature can still be written with no operand; otherwise its
    // operands have to name their kinds.
    if (pszGenres == nullptr && nOperandes != 0) {
      return bEchec("the operands of " + sNom + " must carry their kinds (b: w: d: q: j: o: a: c: t:)");
    }
    const std::size_t nAttendus = pszGenres != nullptr ? std::strlen(pszGenres) : 0;
    if (nAttendus != nOperandes) {
      return bEchec(sNom + " takes " + std::to_string(nAttendus) + " operand(s), " + std::to_string(nOperandes) +
                    " given");
    }
    for (std::size_t i = 0; i < nAttendus; ++i) {
      STOperandeAsm stOp;
      // The signature holds one letter per operand, in order: with "wb", the operands 3 1 are read
      // exactly as w:3 b:1 would be.
      if (!bOperande(v[i + 1], pszGenres[i], v[i + 1].sTete, stOp)) return false;
      st.vOperandes.push_back(std::move(stOp));
    }
  }
  p->vInstructions.push_back(std::move(st));
  return true;
}

}  // namespace

bool bLitTexteAsm(std::string_view sTexte, STBlocAsm& st, STErreurAsm* pErreur) {
  // Clears what an earlier call left. After a failure the block holds what was read before the
  // line in error.
  st = STBlocAsm();
  CLecteur cl(st, pErreur);
  return cl.bLit(sTexte);
}

bool bAssembleBloc(std::string_view sTexte, std::vector<u8>& vOctets, STErreurAsm* pErreur) {
  STBlocAsm st;
  return bLitTexteAsm(sTexte, st, pErreur) && bEcritBloc(st, vOctets, pErreur);
}

bool bAssembleClasses(std::string_view sTexte, std::vector<u8>& vBloc, std::vector<STClasseAssemblee>& vClasses,
                      STErreurAsm* pErreur) {
  STBlocAsm st;
  // Emptied before the reading, so a failure leaves the list empty instead of holding the classes
  // of an earlier call.
  vClasses.clear();
  if (!bLitTexteAsm(sTexte, st, pErreur) || !bEcritBloc(st, vBloc, pErreur)) return false;
  for (const STClasseAsm& c : st.vClasses) {
    CVJBufferMark b;
    asm_::EcritClasse(b, c.st, c.nVersion);
    // The string is built with the buffer's size and serves as a container of bytes, so zero bytes
    // in the record are kept. Each class is written in its own record version.
    vClasses.push_back({c.st.sNom, std::string(reinterpret_cast<const char*>(b.pGetBuffer()), b.dwGetSize())});
  }
  return true;
}

bool bAssembleTraitement(std::string_view sTexte, std::vector<u8>& vOctets, STErreurAsm* pErreur, int n) {
  STBlocAsm st;
  if (!bLitTexteAsm(sTexte, st, pErreur)) return false;
  if (n < 0 || static_cast<std::size_t>(n) >= st.vTraitements.size()) {
    if (pErreur != nullptr) {
      pErreur->nLigne = 0;
      pErreur->sMessage = "the text has no treatment number " + std::to_string(n);
    }
    return false;
  }
  return bEcritTraitement(st.vTraitements[static_cast<std::size_t>(n)], vOctets, pErreur);
}

}  // namespace vj::assembleur
