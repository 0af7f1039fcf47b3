/*
 * Writes values as XML into one byte string and hands the finished document to a destination
 * object. Two forms share the code: the direct form nests each structure or instance where it is
 * met and can put members in attributes, while the other writes a DOCUMENT element whose instances
 * carry an id that members point to with href. InitGeneration comes first, then the walker's
 * calls, then vbRecupere. Output goes through __Ajoute, which remembers a failed append, and
 * m_nProfondeur holds the indentation that start and end tags must keep in balance.
 */
#include "vm/serialise/CSerialiseXML.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "include/IGestionnaireXML.h"
#include "include/ILibShop.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CodePages.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/strings/StrBlock.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "util/values/CMoney.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CObjetDINO.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CInfoSerialisation.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/startup/CMainVM.h"
#include "util/strings/CTStringFormatA.h"
#include "util/strings/CXYString.h"
#include "util/values/CKLMemoImage.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// Type names indexed by type code. The highest index set is 129, so kNB_TYPES_XML has to be at
// least 130. Several codes share a name, such as 8 and 14 for "int" or 24 and 128 for "date", so a
// name cannot be turned back into one code.
constexpr std::array<const char*, kNB_TYPES_XML> TableTypesXML() {
  std::array<const char*, kNB_TYPES_XML> t{};
  // Codes without a name hold an empty string instead of null, so a reader of the table can look
  // at the first character without a null test.
  for (auto& psz : t) psz = "";
  t[1] = "boolean";
  t[2] = "unsignedByte";
  t[3] = "unsignedShort";
  t[4] = "unsignedInt";
  t[5] = "unsignedLong";
  t[6] = "byte";
  t[7] = "short";
  t[8] = "int";
  t[9] = "long";
  t[10] = "tlm:currency";
  t[11] = "float";
  t[12] = "double";
  t[13] = "tlm:decimal";
  t[14] = "int";
  t[16] = "string";
  t[17] = "tlm:char";
  t[19] = "string";
  t[24] = "date";
  t[25] = "time";
  t[26] = "dateTime";
  t[27] = "duration";
  t[28] = "base64Binary";
  t[34] = "tlm:array";
  t[36] = "tlm:structure";
  t[37] = "tlm:class";
  t[81] = "tlm:char";
  t[111] = "tlm:object";
  t[128] = "date";
  t[129] = "time";
  return t;
}

}  // namespace

const std::array<const char*, kNB_TYPES_XML> gpszTabTypeXML = TableTypesXML();

namespace {

// A code outside the table gives the same empty string as an unnamed one; __AjouteTypeBalise then
// writes no attribute, and the array writer falls back on the element name.
const char* pszTypeXML(int nType) {
  return nType >= 0 && nType < kNB_TYPES_XML ? gpszTabTypeXML[nType] : "";
}

// Appends one code point as one to four UTF-8 bytes. U+20AC takes the third branch: 0xE0|2, 0x80|2
// and 0x80|0x2C give E2 82 AC. Nothing is refused here; __bTexteUTF8 turns away surrogates and
// values above 0x10FFFF before it calls.
void AjouteUTF8(std::string& s, u32 c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Each wchar_t is taken as a whole code point, and a null pointer gives an empty string. The
// result is not escaped: text that may need entities goes through __bTexteUTF8 instead.
std::string sUTF8(const wchar_t* psz) {
  std::string s;
  for (; psz != nullptr && *psz != 0; ++psz) AjouteUTF8(s, static_cast<u32>(*psz));
  return s;
}

// A real with n significant digits, plain digits (no exponent), "." as the
// point, no trailing fractional zeros.
std::string sReel(double d, int nChiffres) {
  // Zero, negative zero and NaN (the one value that differs from itself) all give "0", so the code
  // below has a first digit that counts.
  if (d == 0 || d != d) return "0";
  char sz[64];
  // The exponent form gives exactly nChiffres significant digits, one before the point: 1234.5
  // with 6 digits is "1.23450e+03". The digits and the exponent are then taken apart and put
  // together again without an exponent.
  std::snprintf(sz, sizeof sz, "%.*e", nChiffres - 1, d);
  std::string s(sz);
  std::string sSigne;
  // The sign is set aside so that the steps below see digits only; it is put back on return.
  if (s[0] == '-') {
    sSigne = "-";
    s.erase(0, 1);
  }
  const std::size_t nE = s.find('e');
  if (nE == std::string::npos) return sSigne + s;  // inf
  const int nExposant = std::atoi(s.c_str() + nE + 1);
  std::string sChiffres;
  for (std::size_t i = 0; i < nE; ++i) {
    if (s[i] != '.') sChiffres += s[i];
  }
  while (sChiffres.size() > 1 && sChiffres.back() == '0') sChiffres.pop_back();
  // Number of digits that stand before the decimal point. 1234.5 has digits 12345 and exponent 3,
  // so 4 digits come first: "1234.5". 0.00125 has 125 and -3, so -2 puts two zeros after "0.":
  // "0.00125". 1500000 has 15 and 6, so 7 pads with five zeros.
  const int nPoint = nExposant + 1;
  std::string r;
  if (nPoint <= 0) {
    r = "0." + std::string(static_cast<std::size_t>(-nPoint), '0') + sChiffres;
  } else if (static_cast<std::size_t>(nPoint) >= sChiffres.size()) {
    r = sChiffres + std::string(static_cast<std::size_t>(nPoint) - sChiffres.size(), '0');
  } else {
    r = sChiffres.substr(0, static_cast<std::size_t>(nPoint)) + "." + sChiffres.substr(static_cast<std::size_t>(nPoint));
  }
  return sSigne + r;
}

// Three-digit milliseconds without their trailing zeros.
std::string sMilli(int n) {
  // The padding to three digits must come before the zeros are cut, or 50 ms would read as 5
  // tenths: 50 becomes "050", then "05", and 500 becomes "5". Zero gives an empty string, so
  // callers test for it before they write the point.
  char sz[8];
  std::snprintf(sz, sizeof sz, "%03d", n);
  std::string s(sz);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

// Takes milliseconds and splits off days, hours, minutes and seconds in turn, leaving out parts
// that are zero. 90061500 is 1 day with 3661500 left, then 1 hour, 1 minute and 1500 ms:
// "P1DT1H1M1.5S". A negative duration has its sign in front of the P.
std::string sDuree(i64 n) {
  std::string s;
  if (n < 0) {
    s = "-";
    n = -n;
  }
  s += "P";
  const i64 nJours = n / 86400000;
  i64 nReste = n % 86400000;
  if (nJours != 0) s += std::to_string(nJours) + "D";
  s += "T";
  if (nReste >= 3600000) {
    s += std::to_string(nReste / 3600000) + "H";
    nReste %= 3600000;
  }
  if (nReste >= 60000) {
    s += std::to_string(nReste / 60000) + "M";
    nReste %= 60000;
  }
  // The whole seconds are written even when they are 0, so that the fraction has a digit before
  // its point: 250 ms gives "0.25S".
  if (nReste > 0) {
    s += std::to_string(nReste / 1000);
    if (nReste % 1000 != 0) s += "." + sMilli(static_cast<int>(nReste % 1000));
    s += "S";
  }
  return s;
}

// A date text YYYYMMDD (else zeros) / a time text HHMMSSmmm.
std::string sDate(const std::wstring& s) {
  // The eight zeros stay when the text has any other length, an empty one included, which gives
  // "0000-00-00". The characters are not checked to be digits: "12345678" becomes "1234-56-78".
  std::string r = "00000000";
  if (s.size() == 8) {
    for (std::size_t i = 0; i < 8; ++i) r[i] = static_cast<char>(s[i]);
  }
  return r.substr(0, 4) + "-" + r.substr(4, 2) + "-" + r.substr(6, 2);
}

// Takes the text two characters at a time, and a pair that is not complete becomes "00": "1230"
// gives "12:30:00" and an empty text "00:00:00".
std::string sHeure(const std::wstring& s) {
  std::string r;
  for (std::size_t i = 0; i < 6; i += 2) {
    if (i > 0) r += ":";
    if (i + 1 < s.size()) {
      r += static_cast<char>(s[i]);
      r += static_cast<char>(s[i + 1]);
    } else {
      r += "00";
    }
  }
  // What follows the six digits of the time is the fraction, without its trailing zeros:
  // "123045500" gives "12:30:45.5", while "123045000" gets no point at all.
  if (s.size() > 6) {
    std::string sReste;
    for (std::size_t i = 6; i < s.size(); ++i) sReste += static_cast<char>(s[i]);
    while (!sReste.empty() && sReste.back() == '0') sReste.pop_back();
    if (!sReste.empty()) r += "." + sReste;
  }
  return r;
}

// Packs three bytes into 24 bits and writes them as four characters, with "=" for each missing
// byte at the end: the two bytes 4D 61 give "TWE=". With n at 0 the pointer is not read, so
// callers may pass null with an empty block.
std::string sBase64(const unsigned char* p, std::size_t n) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  s.reserve((n + 2) / 3 * 4);
  for (std::size_t i = 0; i < n; i += 3) {
    const u32 v = (u32{p[i]} << 16) | (i + 1 < n ? u32{p[i + 1]} << 8 : 0) | (i + 2 < n ? u32{p[i + 2]} : 0);
    s += kAlphabet[(v >> 18) & 0x3F];
    s += kAlphabet[(v >> 12) & 0x3F];
    s += i + 1 < n ? kAlphabet[(v >> 6) & 0x3F] : '=';
    s += i + 2 < n ? kAlphabet[v & 0x3F] : '=';
  }
  return s;
}

// Copies the value out byte by byte, because member memory need not be aligned for T. T must be a
// type that can be copied this way.
template <class T>
T tLit(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// nMax counts characters, not bytes. Reading stops at the first null or after nMax characters, so
// a fixed-length text without a terminator is not read beyond its limit.
std::wstring sTexteLarge(const unsigned char* pby, std::size_t nMax) {
  std::wstring s;
  for (std::size_t i = 0; i < nMax; ++i) {
    const wchar_t c = tLit<wchar_t>(pby + i * sizeof(wchar_t));
    if (c == 0) break;
    s += c;
  }
  return s;
}

}  // namespace

// ---- Construction and the document ----------------------------------------------------------------------------

CSerialiseXML::CSerialiseXML(int nOptions, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur)
    : CSerialise(nOptions, pclVM, pclErreur) {
  m_sSortie.reserve(32768);
  // Only the direct form keeps the name given here. In the other form m_sNomRacine stays empty,
  // and __pszNomRacine falls back on the name set with vSetNomVariable.
  if (bDirect() && pszNom != nullptr && pszNom[0] != 0) m_sNomRacine = sUTF8(pszNom);
}


// Once an append has run out of memory, later ones are ignored, so that the text cannot go on
// after a gap. The tag writers do not report this; the flag turns into a failure in vbRecupere.
void CSerialiseXML::__Ajoute(const char* p, std::size_t n) {
  if (m_bEchecAjout) return;
  try {
    m_sSortie.append(p, n);
  } catch (const std::bad_alloc&) {
    m_bEchecAjout = true;
  }
}

void CSerialiseXML::InitGeneration() {
  // No encoding is declared, which for XML means UTF-8; this is why values are converted to UTF-8
  // before they are added.
  __Ajoute("<?xml version=\"1.0\"?>");
  __FinLigne();
  if (!bDirect()) {
    // The SOAP_ENC prefix has to be declared on the root, since the array writer uses it for its
    // arrayType attribute.
    __Ajoute("<DOCUMENT xmlns:SOAP_ENC=\"");
    __Ajoute(kNAMESPACE_SOAP_ENC);
    __Ajoute("\">");
    __FinLigne();
    // DOCUMENT is written with plain appends, which leave the depth alone, so its level is counted
    // by hand. vbRecupere takes it off again before it writes the closing tag.
    m_nProfondeur = 1;
  }
}

// Ends the document and delivers it. Outside the direct form it adds the closing DOCUMENT tag, so
// it must run once, after the last value: a second call would add another closing tag and lower
// the depth again.
bool CSerialiseXML::vbRecupere(CGeneriqueObjet* pclDestination, CVM* pclVM, CXError* pclErreur) {
  if (!bDirect()) {
    --m_nProfondeur;
    __Ajoute("</DOCUMENT>");
    __FinLigne();
  }
  // A cut document is never handed over.
  if (m_bEchecAjout || pclDestination == nullptr) return false;
  return pclDestination->vbAffecteFormat(reinterpret_cast<const unsigned char*>(m_sSortie.data()),
                                         static_cast<unsigned long>(m_sSortie.size()), L"XML", pclVM, pclErreur);
}

void CSerialiseXML::vSetNomVariable(const wchar_t* pszNom) {
  // A value without a name keeps the name given before.
  if (pszNom != nullptr && pszNom[0] != 0) m_sNomVariable = sUTF8(pszNom);
}

// The pointer belongs to one of the two member strings and holds only until that string changes.
// With neither name set it is an empty string, not null.
const char* CSerialiseXML::__pszNomRacine() const {
  return !m_sNomRacine.empty() ? m_sNomRacine.c_str() : m_sNomVariable.c_str();
}

int CSerialiseXML::_veObjetDINO(CObjetDINO* pcl) {
  // The direct form has no room for a component object as its root.
  if (bDirect()) return VUE_NON_PRISE;
  return CSerialise::_veObjetDINO(pcl);
}

// ---- Tag primitives ---------------------------------------------------------------------------------------------

void CSerialiseXML::__AjouteTabulation() {
  if (m_nProfondeur > 0) __Ajoute(std::string(static_cast<std::size_t>(m_nProfondeur), '\t'));
}

// The code is looked up in the table, and one without a name adds nothing, so the tag stays well
// formed with no type given.
void CSerialiseXML::__AjouteTypeBalise(int nType) {
  const char* psz = pszTypeXML(nType);
  if (psz[0] == 0) return;
  __Ajoute(" type=\"");
  __Ajoute(psz);
  __Ajoute("\"");
}

// Opens an element and raises the depth; each call needs one __BaliseFin or __BaliseFinTab. Type
// -1 means no type attribute. With bFerme false the tag stays open for attributes, and the caller
// must write the ">" itself, as the array and direct structure writers do.
void CSerialiseXML::__BaliseDebut(const char* pszNom, int nType, bool bFerme) {
  __Ajoute("<");
  __Ajoute(pszNom);
  if (nType != -1) __AjouteTypeBalise(nType);
  if (bFerme) __Ajoute(">");
  ++m_nProfondeur;
}

// The indentation is written before the depth goes up. An element opened at depth 1 gets one tab,
// its children get two, and __BaliseFinTab returns to one tab for the end tag.
void CSerialiseXML::__BaliseDebutTab(const char* pszNom, int nType, bool bFerme) {
  __AjouteTabulation();
  __BaliseDebut(pszNom, nType, bFerme);
}

// The id has the form that __BaliseREF points to: number 7 gives id="id7", matched by href="#id7".
// The two must change together.
void CSerialiseXML::__BaliseDebutID(const char* pszNom, int nNumero, bool bFerme) {
  __Ajoute("<");
  __Ajoute(pszNom);
  __Ajoute(" id=\"id" + std::to_string(nNumero) + "\"");
  if (bFerme) __Ajoute(">");
  ++m_nProfondeur;
}

void CSerialiseXML::__BaliseDebutIDTab(const char* pszNom, int nNumero, bool bFerme) {
  __AjouteTabulation();
  __BaliseDebutID(pszNom, nNumero, bFerme);
}

// Closes an element on the line where its text ends. It adds no tab or line break, which would
// become part of the text.
void CSerialiseXML::__BaliseFin(const char* pszNom) {
  --m_nProfondeur;
  __Ajoute("</");
  __Ajoute(pszNom);
  __Ajoute(">");
}

// The depth is lowered before the indentation is written, so that the end tag lines up with its
// start tag.
void CSerialiseXML::__BaliseFinTab(const char* pszNom) {
  --m_nProfondeur;
  __AjouteTabulation();
  __Ajoute("</");
  __Ajoute(pszNom);
  __Ajoute(">");
}

// Stands for a missing value: null arrays, containers and instances are written this way. It opens
// and closes at once, so the depth does not change.
void CSerialiseXML::__BaliseVide(const char* pszNom) {
  __Ajoute("<");
  __Ajoute(pszNom);
  __Ajoute("/>");
}

void CSerialiseXML::__BaliseVideTab(const char* pszNom) {
  __AjouteTabulation();
  __BaliseVide(pszNom);
}

// Writes an element that only points to an instance, for example <a href="#id3"
// type="tlm:class"/>. It adds no indentation, so callers put __AjouteTabulation in front, and it
// leaves the depth as it was.
void CSerialiseXML::__BaliseREF(const char* pszNom, int nNumero, int nType) {
  __Ajoute("<");
  __Ajoute(pszNom);
  __Ajoute(" href=\"#id" + std::to_string(nNumero) + "\"");
  if (nType != -1) __AjouteTypeBalise(nType);
  __Ajoute("/>");
}

// ---- Text ---------------------------------------------------------------------------------------------------------

bool CSerialiseXML::__bEncode_UTF8_XML(std::string& sCible, const char* p, std::size_t n) {
  // Start of the bytes not yet copied. They are copied in one run whenever an entity interrupts
  // them: for a<b, "a" is added at the "<", then "&lt;", and the final append adds "b". After a
  // failure sCible may hold part of the text and must be dropped.
  std::size_t nDebut = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const char* pszEntite = nullptr;
    switch (c) {
      case '"': pszEntite = "&quot;"; break;
      case '&': pszEntite = "&amp;"; break;
      case '\'': pszEntite = "&apos;"; break;
      case '<': pszEntite = "&lt;"; break;
      case '>': pszEntite = "&gt;"; break;
      // A carriage return needs a character reference, because an XML reader turns a literal one
      // into a line feed.
      case 13: pszEntite = "&#13;"; break;
      // This continue belongs to the loop, not the switch: the byte stays in the pending run and
      // is copied with its neighbours.
      case 9: case 10: continue;
      default:
        // Since c is unsigned, the bytes of multi-byte characters (0x80 and up) pass here
        // unchanged. The escaped characters are all ASCII and cannot turn up inside such a
        // sequence, so working byte by byte is enough.
        if (c >= 32) continue;
        // A control code no XML 1.0 reader accepts (the backspace 8 too).
        if (m_pclErreur != nullptr) {
          m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_CARACTERE, static_cast<int>(c),
                                    c == 4 ? L" (EOT)" : L"");
        }
        return false;
    }
    sCible.append(p + nDebut, i - nDebut);
    sCible += pszEntite;
    nDebut = i + 1;
  }
  sCible.append(p + nDebut, n - nDebut);
  return true;
}

// Appends n characters to s as escaped UTF-8. A value that is no character fails without setting
// an error here, whereas a refused control code sets kERREUR_CARACTERE. With n at 0 psz is not
// read and may be null.
bool CSerialiseXML::__bTexteUTF8(std::string& s, const wchar_t* psz, std::size_t n) {
  std::string sUtf8;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<u32>(psz[i]);
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;  // not a character
    AjouteUTF8(sUtf8, c);
  }
  return __bEncode_UTF8_XML(s, sUtf8.data(), sUtf8.size());
}

bool CSerialiseXML::__bTexteANSI(std::string& s, const char* psz, std::size_t n) {
  // Empty text has to leave here, because a conversion result of zero units is treated as a
  // failure below.
  if (n == 0) return true;
  std::vector<unsigned short> tab(n * 2 + 1);
  const int nUnites = MultiByteToUTF16(m_nCodePageAnsi, 0, psz, static_cast<int>(n), tab.data(),
                                       static_cast<int>(tab.size()));
  if (nUnites <= 0) return false;
  std::wstring sLarge;
  for (int i = 0; i < nUnites; ++i) {
    u32 c = tab[static_cast<std::size_t>(i)];
    // Joins two UTF-16 units into the single code point that __bTexteUTF8 expects: D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = 0x1F600. A high unit at the very end stays as it is and is then
    // refused there as a surrogate.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < nUnites) {
      c = 0x10000 + ((c - 0xD800) << 10) + (tab[static_cast<std::size_t>(i + 1)] - 0xDC00u);
      ++i;
    }
    sLarge += static_cast<wchar_t>(c);
  }
  return __bTexteUTF8(s, sLarge.data(), sLarge.size());
}

// The text is converted before anything is written, so a refused character leaves no half-written
// element. Start tag, text and end tag share one line, and the caller adds the line end; type 16
// makes the attribute "string".
bool CSerialiseXML::__bSerialiseChaineUNICODE(const char* pszNom, const wchar_t* psz, std::size_t n, int nFlags) {
  std::string s;
  if (!__bTexteUTF8(s, psz, n)) return false;
  __AjouteTabulation();
  __BaliseDebut(pszNom, (nFlags & kFLAG_TYPE) != 0 ? 16 : -1, true);
  __Ajoute(s);
  __BaliseFin(pszNom);
  return true;
}

// Works like the Unicode writer after a conversion from m_nCodePageAnsi. The type written is again
// "string", even for the single character of kind 17.
bool CSerialiseXML::__bSerialiseChaineANSI(const char* pszNom, const char* psz, std::size_t n, int nFlags) {
  std::string s;
  if (!__bTexteANSI(s, psz, n)) return false;
  __AjouteTabulation();
  __BaliseDebut(pszNom, (nFlags & kFLAG_TYPE) != 0 ? 16 : -1, true);
  __Ajoute(s);
  __BaliseFin(pszNom);
  return true;
}

// Works only while a start tag is still open, that is after __BaliseDebut with bFerme false and
// before the ">". The value is converted first, so a failure does not leave an attribute name
// without its value.
bool CSerialiseXML::__bSerialiseAttributChaineUNICODE(const char* pszNom, const wchar_t* psz, std::size_t n) {
  std::string s;
  if (!__bTexteUTF8(s, psz, n)) return false;
  __Ajoute(" ");
  __Ajoute(pszNom);
  __Ajoute("=\"");
  __Ajoute(s);
  __Ajoute("\"");
  return true;
}

bool CSerialiseXML::__bSerialiseAttributChaineANSI(const char* pszNom, const char* psz, std::size_t n) {
  std::string s;
  if (!__bTexteANSI(s, psz, n)) return false;
  __Ajoute(" ");
  __Ajoute(pszNom);
  __Ajoute("=\"");
  __Ajoute(s);
  __Ajoute("\"");
  return true;
}

// Base64 uses no character that XML reserves, so the text needs no escaping. Both tags are written
// here by hand, which keeps the depth unchanged.
void CSerialiseXML::__SerialiseBinaire(const char* pszNom, const unsigned char* pby, std::size_t n, int nFlags) {
  __AjouteTabulation();
  __Ajoute("<");
  __Ajoute(pszNom);
  if ((nFlags & kFLAG_TYPE) != 0) __Ajoute(" type=\"base64Binary\"");
  __Ajoute(">");
  __Ajoute(sBase64(pby, n));
  __Ajoute("</");
  __Ajoute(pszNom);
  __Ajoute(">");
}

void CSerialiseXML::__SerialiseAttributBinaire(const char* pszNom, const unsigned char* pby, std::size_t n) {
  __Ajoute(" ");
  __Ajoute(pszNom);
  __Ajoute("=\"");
  __Ajoute(sBase64(pby, n));
  __Ajoute("\"");
}

// Gives the text shared by elements and attributes for the simple kinds, and replaces what s held.
// False means that there is no text to write, because the kind is not handled here or a decimal
// did not convert; callers then write nothing and still succeed.
bool CSerialiseXML::__bTexteSimple(std::string& s, const unsigned char* pby, const CTypeCommun& clType) {
  switch (clType.wGetTypeMasque() & 0xFF) {
    // A boolean takes four bytes in memory, and any value but zero gives "1".
    case 1: s = tLit<u32>(pby) != 0 ? "1" : "0"; return true;
    case 2: s = std::to_string(tLit<u8>(pby)); return true;
    case 6: s = std::to_string(tLit<i8>(pby)); return true;
    case 3: s = std::to_string(tLit<u16>(pby)); return true;
    case 7: s = std::to_string(tLit<i16>(pby)); return true;
    case 4: s = std::to_string(tLit<u32>(pby)); return true;
    case 8: s = std::to_string(tLit<i32>(pby)); return true;
    case 5: s = std::to_string(tLit<u64>(pby)); return true;
    case 9: s = std::to_string(tLit<i64>(pby)); return true;
    // Read as unsigned but written as signed: all bits set gives "-1".
    case 14: s = std::to_string(static_cast<i64>(tLit<u64>(pby))); return true;
    // Six digits suit a float and hide what its widening to double adds: 0.1f comes out as "0.1".
    // The double below gets 13, which hides binary remainders such as the one in 0.1 + 0.2,
    // written "0.3".
    case 11: s = sReel(static_cast<double>(tLit<float>(pby)), 6); return true;
    case 12: s = sReel(tLit<double>(pby), 13); return true;
    case 10: {
      CMoney cl;
      std::memcpy(&cl, pby, sizeof cl);
      wchar_t sz[128] = {};
      pszMonetaireVersChaineC(sz, &cl);
      s = sUTF8(sz);
      return true;
    }
    case 13: {
      wchar_t sz[CMemoireKL::kTAILLE_TEXTE_DECIMAL] = {};
      if (!CMemoireKL::bConv_DECIMAL_Memoire_PCXSTR(pby, clType, sz)) return false;
      s = sUTF8(sz);
      return true;
    }
    // The limits are the 8 characters of a date and the 9 of a time, each with one more for the
    // terminator.
    case 24: s = sDate(sTexteLarge(pby, 9)); return true;
    case 25: s = sHeure(sTexteLarge(pby, 10)); return true;
    // The same date and time texts as 24 and 25, but stored with one byte per character; they are
    // widened so that sDate and sHeure serve both.
    case 128: case 129: {
      const std::size_t nMax = (clType.wGetTypeMasque() & 0xFF) == 128 ? 9 : 10;
      std::wstring sLarge;
      for (std::size_t i = 0; i < nMax && pby[i] != 0; ++i) sLarge += static_cast<wchar_t>(pby[i]);
      s = (clType.wGetTypeMasque() & 0xFF) == 128 ? sDate(sLarge) : sHeure(sLarge);
      return true;
    }
    // The milliseconds appear only when they are not zero, without trailing zeros: 50 ms after
    // second 09 ends the text with "09.05".
    case 26: {
      CDateTimeBase cl;
      std::memcpy(&cl, pby, sizeof cl);
      char sz[64];
      std::snprintf(sz, sizeof sz, "%04d-%02d-%02dT%02d:%02d:%02d", cl.nGetAnnee(), cl.nGetMois(), cl.nGetJour(),
                    cl.nGetHeure(), cl.nGetMinute(), cl.nGetSeconde());
      s = sz;
      if (cl.nGetMilli() != 0) s += "." + sMilli(cl.nGetMilli());
      return true;
    }
    case 27: s = sDuree(tLit<i64>(pby)); return true;
    default: return false;
  }
}

// ---- Simple and composite values --------------------------------------------------------------------------------

bool CSerialiseXML::__bSerialiseBalise(const char* pszNom, const unsigned char* pby, const CTypeCommun& clType,
                                       int nNombre, int nPas, int nFlags) {
  // Writes nNombre values, nPas bytes apart, each as an element named pszNom; with one value the
  // step does not matter, and some callers pass 0. Array and container kinds are dealt with once,
  // at pby, before the loop. The whole type code is compared here, while __bSerialiseUn looks at
  // its low byte only.
  const u16 w = clType.wGetTypeMasque();
  const u32 dwExtra = clType.dwGetExtra();
  switch (w) {
    case 34: {
      const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
      if (pclDescription == nullptr) return true;
      return __bSerialiseTableau(pszNom, *pclDescription, pby, nullptr, nFlags);
    }
    case 112:
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      auto* pclTableau = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pby));
      if (pclTableau == nullptr) {
        __BaliseVideTab(pszNom);
        __FinLigne();
        return true;
      }
      // The array serves as its own description. No element pointer is passed, because
      // __bSerialiseTableau fetches the storage itself once access has been granted.
      return __bSerialiseTableau(pszNom, *pclTableau, nullptr, pclTableau, nFlags);
    }
    case 62:
      return __bSerialiseTableauAssociatif(pszNom, static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby)),
                                           nFlags);
    case 113:
      return __bSerialiseConteneur(pszNom, static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(pby)), nFlags);
    default:
      break;
  }
  for (int i = 0; i < nNombre; ++i, pby += nPas) {
    switch (w) {
      case 36:
        // The structure, instance and component writers leave out the line end, so that each
        // caller adds it; every case of this loop that uses one does so.
        if (!__bSerialiseStructureStatique(pszNom, pby, clType, nFlags)) return false;
        __FinLigne();
        continue;
      case CTypeCommun::kTYPE_STRUCTURE_DYN:
        if (!__bSerialiseStructureDynamique(pszNom, pby, nFlags)) return false;
        __FinLigne();
        continue;
      case 37: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR:
        if (!__bSerialiseInstanceClasse(pszNom, static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby)),
                                        nFlags)) {
          return false;
        }
        __FinLigne();
        continue;
      case 111: case 133: case 0x106F:
        if (!__bSerialiseInstanceDINO(pszNom, static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby)), nFlags)) {
          return false;
        }
        __FinLigne();
        continue;
      default:
        break;
    }
    if (!__bSerialiseUn(pszNom, pby, clType, nFlags)) return false;
    (void)dwExtra;
  }
  return true;
}

bool CSerialiseXML::__bSerialiseUn(const char* pszNom, const unsigned char* pby, const CTypeCommun& clType,
                                   int nFlags) {
  // Writes one simple value on a line of its own. The line end is added only after a success,
  // since the string writers write nothing when they refuse a text.
  const u16 w = clType.wGetTypeMasque();
  const u32 dwExtra = clType.dwGetExtra();
  switch (w & 0xFF) {
    case 16: {
      bool b;
      // With no length in the type, the memory holds a pointer to a string block whose header
      // counts bytes, hence the division by the character size; null counts as empty. With a
      // length, the characters lie in the memory itself and are read up to the first null.
      if (dwExtra == 0) {
        const auto* psz = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pby));
        b = __bSerialiseChaineUNICODE(pszNom, psz, psz != nullptr ? strblock::Header(psz)->nLength / sizeof(wchar_t) : 0,
                                      nFlags);
      } else {
        const std::wstring s = sTexteLarge(pby, dwExtra + 1);
        b = __bSerialiseChaineUNICODE(pszNom, s.data(), s.size(), nFlags);
      }
      if (b) __FinLigne();
      return b;
    }
    case 81: {
      // A null character is written as an empty element: it is no character of the text, and the
      // encoder would refuse it.
      const wchar_t c = tLit<wchar_t>(pby);
      const bool b = __bSerialiseChaineUNICODE(pszNom, &c, c != 0 ? 1 : 0, nFlags);
      if (b) __FinLigne();
      return b;
    }
    case 17: case 19: case 21: case 22: case 23: {
      const char* p = reinterpret_cast<const char*>(pby);
      std::size_t n = 0;
      // Each kind finds its length in its own way. 21 has a length byte in front: 03 'a' 'b' 'c'
      // gives n = 3 with p moved to the 'a'. 22 takes its full declared length unless the first
      // byte is null, and 23 ends at a null or at the declared length.
      switch (w & 0xFF) {
        case 17: n = pby[0] != 0 ? 1 : 0; break;
        case 19:
          if (dwExtra == 0) {
            p = static_cast<const char*>(CMemoireKL::s_pLitPointeur(pby));
            n = p != nullptr ? strblock::Header(p)->nLength : 0;
          } else {
            n = strnlen(p, dwExtra + 1);
          }
          break;
        case 21: n = pby[0]; p += 1; break;
        case 22: n = pby[0] != 0 ? dwExtra : 0; break;
        default: n = strnlen(p, dwExtra); break;
      }
      const bool b = __bSerialiseChaineANSI(pszNom, p, n, nFlags);
      if (b) __FinLigne();
      return b;
    }
    case 28: {
      const unsigned char* p = pby;
      std::size_t n = dwExtra;
      // As with strings, an extra of 0 means a pointer to a block with its size in the header,
      // here used as bytes without a division. A null pointer gives size 0 and an empty element.
      if (dwExtra == 0) {
        p = static_cast<const unsigned char*>(CMemoireKL::s_pLitPointeur(pby));
        n = p != nullptr ? strblock::Header(p)->nLength : 0;
      }
      __SerialiseBinaire(pszNom, p, n, nFlags);
      __FinLigne();
      return true;
    }
    case 31:
      return __bSerialiseAny(pszNom, pby, nFlags);
    case 30: {
      // An image memo: its image name; without one only the line end.
      const auto* pclMemo = static_cast<const CKLMemoImage*>(CMemoireKL::s_pLitPointeur(pby));
      const wchar_t* pszImage = pclMemo != nullptr ? pclMemo->pszGetNomImage() : nullptr;
      if (pszImage != nullptr && !__bSerialiseChaineUNICODE(pszNom, pszImage, std::wcslen(pszImage), nFlags)) return false;
      __FinLigne();
      return true;
    }
    case 135: case 136: {
      // The value's name(s) as a Unicode string, with no line end after.
      CXYString<wchar_t> clTexte;
      __TexteEnumerationCombinaison(pby, static_cast<u16>(w & 0xFF), clTexte);
      return __bSerialiseChaineUNICODE(pszNom, clTexte.pszGet(), static_cast<std::size_t>(clTexte.nGetLongueur()), nFlags);
    }
    case 150: case 151: {
      // The coordinates go into attributes, read as four-byte integers at offsets 0, 4, 8 and 12:
      // a point is <p x="3" y="4"/>. The element closes itself, so the depth stays as it is, and
      // no type attribute is written.
      __AjouteTabulation();
      __Ajoute("<");
      __Ajoute(pszNom);
      if ((w & 0xFF) == 150) {
        const CTStringFormatA cl(" x=\"%d\" y=\"%d\"", tLit<i32>(pby), tLit<i32>(pby + 4));
        __Ajoute(cl.pszGet());
      } else {
        const CTStringFormatA cl(" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\"", tLit<i32>(pby), tLit<i32>(pby + 4),
                                 tLit<i32>(pby + 8), tLit<i32>(pby + 12));
        __Ajoute(cl.pszGet());
      }
      __Ajoute("/>");
      __FinLigne();
      return true;
    }
    default: {
      std::string s;
      // Kinds without a text here write nothing.
      if (!__bTexteSimple(s, pby, clType)) return true;
      __AjouteTabulation();
      __BaliseDebut(pszNom, (nFlags & kFLAG_TYPE) != 0 ? static_cast<int>(w & 0xFF) : -1, true);
      __Ajoute(s);
      __BaliseFin(pszNom);
      __FinLigne();
      return true;
    }
  }
}

// The two kinds are stored differently: for 135 the value lies at pby itself, otherwise pby holds
// a pointer to the combination object. Callers pass 135 or 136 only, so the else branch stands for
// 136.
void CSerialiseXML::__TexteEnumerationCombinaison(const unsigned char* pby, u16 wType, CXYString<wchar_t>& clTexte) {
  if (wType == 135) {
    CEnumerationExecCommun::s_ConstruitChaine(pby, clTexte, nullptr);
  } else {
    CCombinaisonExecCommun::__s_ConstruitChaine(static_cast<const CObjetCombinaison*>(CMemoireKL::s_pLitPointeur(pby)),
                                                clTexte, L"+", L"");
  }
}

bool CSerialiseXML::__bSerialiseAny(const char* pszNom, const unsigned char* pby, int nFlags) {
  // A dynamic value is written according to the type it holds at run time. Objects, component
  // objects and decimals have their own branches; the rest goes back to __bSerialiseBalise with
  // the type found.
  const auto* pclValeur = reinterpret_cast<const CAny*>(pby);
  const u16 w = pclValeur->nGetType();
  // A value that holds nothing is written as an empty element, like a null array or instance.
  if ((w & 0xFF) == 0) {
    __BaliseVideTab(pszNom);
    __FinLigne();
    return true;
  }
  (void)nFlags;
  // The caller's flags are ignored. Outside the direct form a type attribute is asked for even if
  // the member would have none, because the declared type does not say what the value holds.
  const int nFlagsType = bDirect() ? 0 : kFLAG_TYPE;
  if (w == 108) {
    // An object: the value it pushes onto a slot, when it can.
    void* p = nullptr;
    auto* piObjet = pclValeur->pclGetKind()->nFillBuffer(&p) == 0 ? static_cast<IObjetBase*>(p) : nullptr;
    if (CObjetClasse* pclObjetClasse = piObjet != nullptr ? piObjet->vpclGetCObjetClasse() : nullptr) {
      // A class instance: as a member holding it (the class object came
      // with a reference of its own).
      const bool bInstance =
          __bSerialiseInstanceClasse(pszNom, pclObjetClasse->clGetInstance().pclGetInstance(), nFlagsType);
      // The reference that came with the object is given back before the result is tested, so the
      // failing path releases it too.
      pclObjetClasse->vRelease();
      if (!bInstance) return false;
      __FinLigne();
      return true;
    }
    CGeneriqueObjet* pclObjet = piObjet != nullptr ? piObjet->vpclGetCGeneriqueObjet() : nullptr;
    // An object that is neither a class instance nor a language object writes nothing and counts
    // as a success.
    if (pclObjet == nullptr) return true;
    CSLevel clNiveau;
    bool b = true;
    if (pclObjet->vbEmpileDirect(&clNiveau)) {
      const CTypeCommun& clType = clNiveau.clGetType();
      b = __bSerialiseBalise(pszNom, clNiveau.pbyGetValeur(), clType, 1, clType.nGetSize(), nFlagsType);
      // The slot is purged only after the writing, because pbyGetValeur points into it, and the
      // object is released last.
      clNiveau.Purge(m_pclVM);
    }
    pclObjet->vRelease();
    return b;
  }
  if (w == 111 || w == (111 | CTypeCommun::kFLAG_NULL)) {
    // A component object: its language object written as such.
    void* p = nullptr;
    auto* piComposante = pclValeur->pclGetKind()->nFillBuffer(&p) == 0 ? static_cast<IObjetComposante*>(p) : nullptr;
    if (piComposante == nullptr) {
      __BaliseVideTab(pszNom);
      __FinLigne();
      return true;
    }
    // The language object obtained for the component carries a reference that is released below,
    // whether or not the writing worked.
    CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(piComposante, 1);
    if (pclObjet == nullptr) return false;
    const bool b = __bSerialiseInstanceDINO(pszNom, pclObjet, nFlagsType);
    pclObjet->vRelease();
    if (b) __FinLigne();
    return b;
  }
  // The null mark is not written: the value is written as its type's.
  const u16 wType = static_cast<u16>(w & ~CTypeCommun::kFLAG_NULL);
  // These types write nothing and count as a success. An exact 108 was handled above, so one that
  // reaches this test had the null mark.
  if ((wType & 0x400) != 0 || wType == 108) return true;
  const int nFlagsValeur = kFLAG_ANY | nFlagsType;
  const CTypeCommun clType(wType);
  const auto* pbyValeur = static_cast<const unsigned char*>(pclValeur->pGetValeur());
  if ((wType & 0xFF) == 13) {
    // A decimal of the dynamic value: its fixed-point text, one element.
    unsigned char abyPSB[18] = {};
    // The decimal is loaded into a CDecimal from the 18 bytes of its kind and printed from there,
    // instead of going through __bTexteSimple, which reads the memory form of a variable.
    pclValeur->pclGetKind()->nFillDataBuffer(abyPSB);
    CDecimal clDecimal(CDecimal::kPRECISION_MAX, 0);
    clDecimal.SetPSB(abyPSB);
    wchar_t sz[CMemoireKL::kTAILLE_TEXTE_DECIMAL] = {};
    const int n = clDecimal.nConvertChaine(sz, 1, L'f', 0, -1, CMemoireKL::kTAILLE_TEXTE_DECIMAL - 1);
    // Any other conversion result leaves the element out; the call still succeeds.
    if (n != 0 && n != 1) return true;
    __AjouteTabulation();
    __BaliseDebut(pszNom, (nFlagsValeur & kFLAG_TYPE) != 0 ? 13 : -1, true);
    __Ajoute(sUTF8(sz));
    __BaliseFin(pszNom);
    __FinLigne();
    return true;
  }
  return __bSerialiseBalise(pszNom, pbyValeur, clType, 1, clType.nGetSize(), nFlagsValeur);
}

// The counterpart of __bSerialiseUn for a start tag that is still open: it adds name="value" and
// touches neither depth nor line ends. Kinds without a simple text, such as arrays and structures,
// reach the default branch, add no attribute and still succeed.
bool CSerialiseXML::__bSerialiseAttribut(const char* pszNom, const unsigned char* pby, const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  const u32 dwExtra = clType.dwGetExtra();
  switch (w & 0xFF) {
    case 16:
      if (dwExtra == 0) {
        const auto* psz = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pby));
        return __bSerialiseAttributChaineUNICODE(pszNom, psz,
                                                 psz != nullptr ? strblock::Header(psz)->nLength / sizeof(wchar_t) : 0);
      } else {
        const std::wstring s = sTexteLarge(pby, dwExtra + 1);
        return __bSerialiseAttributChaineUNICODE(pszNom, s.data(), s.size());
      }
    case 81: {
      const wchar_t c = tLit<wchar_t>(pby);
      return __bSerialiseAttributChaineUNICODE(pszNom, &c, c != 0 ? 1 : 0);
    }
    case 17: case 19: case 21: case 22: case 23: {
      const char* p = reinterpret_cast<const char*>(pby);
      std::size_t n = 0;
      // The same length rules as in __bSerialiseUn; a change to one has to be made in the other,
      // or a member would read differently as an attribute and as an element.
      switch (w & 0xFF) {
        case 17: n = pby[0] != 0 ? 1 : 0; break;
        case 19:
          if (dwExtra == 0) {
            p = static_cast<const char*>(CMemoireKL::s_pLitPointeur(pby));
            n = p != nullptr ? strblock::Header(p)->nLength : 0;
          } else {
            n = strnlen(p, dwExtra + 1);
          }
          break;
        case 21: n = pby[0]; p += 1; break;
        case 22: n = pby[0] != 0 ? dwExtra : 0; break;
        default: n = strnlen(p, dwExtra); break;
      }
      return __bSerialiseAttributChaineANSI(pszNom, p, n);
    }
    case 28: {
      const unsigned char* p = pby;
      std::size_t n = dwExtra;
      if (dwExtra == 0) {
        p = static_cast<const unsigned char*>(CMemoireKL::s_pLitPointeur(pby));
        n = p != nullptr ? strblock::Header(p)->nLength : 0;
      }
      __SerialiseAttributBinaire(pszNom, p, n);
      return true;
    }
    case 31: {
      const auto* pclValeur = reinterpret_cast<const CAny*>(pby);
      const u16 wValeur = static_cast<u16>(pclValeur->nGetType() & ~CTypeCommun::kFLAG_NULL);
      // An empty value, a nested dynamic value and a decimal leave the attribute out. Other types
      // go through this method again with the type found, the null mark removed.
      if ((wValeur & 0xFF) == 0 || (wValeur & 0xFF) == 31 || (wValeur & 0xFF) == 13) return true;
      return __bSerialiseAttribut(pszNom, static_cast<const unsigned char*>(pclValeur->pGetValeur()),
                                  CTypeCommun(wValeur));
    }
    case 135: case 136: {
      CXYString<wchar_t> clTexte;
      __TexteEnumerationCombinaison(pby, static_cast<u16>(w & 0xFF), clTexte);
      return __bSerialiseAttributChaineUNICODE(pszNom, clTexte.pszGet(), static_cast<std::size_t>(clTexte.nGetLongueur()));
    }
    default: {
      std::string s;
      if (!__bTexteSimple(s, pby, clType)) return true;
      __Ajoute(" ");
      __Ajoute(pszNom);
      __Ajoute("=\"");
      __Ajoute(s);
      __Ajoute("\"");
      return true;
    }
  }
}

// ---- Arrays, associative arrays, containers -----------------------------------------------------------------------

std::string CSerialiseXML::__sNomItem(const CTypeCommun& clType) const {
  // Elements are named "item", except in the direct form when the element type is a class or
  // structure with a serialisation name, which is then used. Without a structure type the cast
  // gives null and the name stays "item".
  if (!bDirect()) return "item";
  auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
  if (pclClasse == nullptr) return "item";
  const std::string s = sUTF8(pclClasse->pszGetNomSerialisation());
  return s.empty() ? "item" : s;
}

bool CSerialiseXML::__bSerialiseTableau(const char* pszNom, const CKLCommunArray& clDescription,
                                        const unsigned char* pbyElements, CObjetTableau* pclTableau, int nFlags) {
  // Serves fixed arrays, read at pbyElements, and dynamic ones, given by pclTableau. The section
  // object is declared at method level so that it lives until the elements have been written.
  XISectionCritiqueRelease clSection;
  if (pclTableau != nullptr) {
    // An array that cannot be accessed is written as an empty element and the document goes on.
    // The storage pointer is read only after this check has passed.
    if (CObjetTableau::s_eValideAcces(pclTableau, 0, clSection, m_pclVM, nullptr) != 0) {
      __BaliseVideTab(pszNom);
      __FinLigne();
      return true;
    }
    pbyElements = pclTableau->pbyGetStockage();
  }
  const CTypeCommun& clType = clDescription.clGetTypeElement();
  // For a fixed array the count is the product of its dimensions, so 3 by 4 gives 12; without
  // dimensions it is 0 and no element is written. A dynamic array gives its own count instead.
  i64 nNombre = clDescription.nGetNbDim() > 0 ? 1 : 0;
  for (int i = 0; i < clDescription.nGetNbDim(); ++i) nNombre *= clDescription.nGetDim(i);
  if (pclTableau != nullptr) nNombre = pclTableau->nGetNbElement();
  if (bDirect()) {
    __BaliseDebutTab(pszNom, -1, true);
    __FinLigne();
  } else {
    // The start tag stays open for the arrayType attribute, closed further down by the "]\">"
    // text. A typed 3 by 4 array of integers reads SOAP_ENC:arrayType="int[3,4]"; without the type
    // flag, or for an unnamed type, the element name stands in place of "int".
    __BaliseDebutTab(pszNom, (nFlags & kFLAG_TYPE) != 0 ? 34 : -1, false);
    const char* pszType = (nFlags & kFLAG_TYPE) != 0 ? pszTypeXML(clType.nGetTypeBase()) : "";
    std::string s = " SOAP_ENC:arrayType=\"";
    s += pszType[0] != 0 ? pszType : pszNom;
    s += "[";
    for (int i = 0; i < clDescription.nGetNbDim(); ++i) {
      if (i > 0) s += ",";
      s += std::to_string(pclTableau != nullptr ? pclTableau->nGetDim(i) : clDescription.nGetDim(i));
    }
    s += "]\">";
    __Ajoute(s);
    __FinLigne();
  }
  const std::string sItem = __sNomItem(clType);
  // The elements follow one another in storage order, whatever the number of dimensions; the shape
  // is kept only in arrayType. They are written with flags 0, so they carry no type attribute of
  // their own unless they are dynamic values.
  if (nNombre > 0 && pbyElements != nullptr &&
      !__bSerialiseBalise(sItem.c_str(), pbyElements, clType, static_cast<int>(nNombre),
                          pclTableau != nullptr ? pclTableau->nGetTailleElement() : clDescription.nGetTailleElement(),
                          0)) {
    return false;
  }
  __BaliseFinTab(pszNom);
  __FinLigne();
  return true;
}

bool CSerialiseXML::vbSerialiseTableau(CObjetTableau* pclTableau, unsigned char* pbyElements, int) {
  if (pclTableau == nullptr) return false;
  // When pbyElements is null or the array's own storage, the array itself is passed, so access is
  // checked and the storage read afresh. With any other memory the array serves only as the
  // description, and the elements are read from pbyElements.
  return __bSerialiseTableau(__pszNomRacine(), *pclTableau,
                             pbyElements == pclTableau->pbyGetStockage() ? nullptr : pbyElements,
                             pbyElements == pclTableau->pbyGetStockage() || pbyElements == nullptr ? pclTableau : nullptr,
                             0);
}

bool CSerialiseXML::__bSerialiseTableauAssociatif(const char* pszNom, CObjetAssociatif* pclTableau, int) {
  if (pclTableau == nullptr) {
    __BaliseVideTab(pszNom);
    __FinLigne();
    return true;
  }
  __BaliseDebutTab(pszNom, -1, true);
  __FinLigne();
  int nCurseur = 0, nCourant = -1;
  unsigned char* pby = nullptr;
  // The first step carries the start flag, and the later ones continue from nCurseur in ascending
  // order. A false result is an error; the normal end is a null element pointer.
  for (int nMode = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
       nMode = CObjetAssociatif::kPARCOURS_CROISSANT) {
    if (!pclTableau->bParcoursElement(nMode, nCurseur, nullptr, nCourant, pby, nullptr, m_pclVM, m_pclErreur)) {
      return false;
    }
    if (pby == nullptr) break;
    __BaliseDebutTab("item", -1, true);
    __FinLigne();
    // The original key is written as a dynamic value (31), so outside the direct form it shows its
    // own type, while the value uses the declared element type. The steps are 0 because each call
    // writes one value.
    if (!__bSerialiseBalise("key", reinterpret_cast<const unsigned char*>(pclTableau->pclGetCleOrigine(nCourant)),
                            CTypeCommun(31), 1, 0, 0) ||
        !__bSerialiseBalise("value", pby, pclTableau->clGetTypeElement(), 1, 0, 0)) {
      return false;
    }
    __BaliseFinTab("item");
    __FinLigne();
  }
  __BaliseFinTab(pszNom);
  __FinLigne();
  return true;
}

bool CSerialiseXML::vbSerialiseTableauAssociatif(CObjetAssociatif* pclTableau, int) {
  return __bSerialiseTableauAssociatif(__pszNomRacine(), pclTableau, 0);
}

bool CSerialiseXML::__bSerialiseConteneur(const char* pszNom, CObjetConteneur* pclConteneur, int) {
  if (pclConteneur == nullptr) {
    __BaliseVideTab(pszNom);
    __FinLigne();
    return true;
  }
  __BaliseDebutTab(pszNom, -1, true);
  __FinLigne();
  // The container goes through its own elements and calls vbSerialiseElementConteneur back for
  // them, between the two tags written here.
  if (!pclConteneur->vbSerialiseElement(*this)) return false;
  __BaliseFinTab(pszNom);
  __FinLigne();
  return true;
}

bool CSerialiseXML::vbSerialiseConteneur(CObjetConteneur* pclConteneur, int) {
  return __bSerialiseConteneur(__pszNomRacine(), pclConteneur, 0);
}

bool CSerialiseXML::vbSerialiseElementConteneur(const unsigned char* pbyValeur, const CTypeCommun& clType) {
  const std::string sNom = bDirect() ? __sNomItem(clType) : std::string("value");
  return __bSerialiseBalise(sNom.c_str(), pbyValeur, clType, 1, clType.nGetSize(), 0);
}

// ---- Instances ----------------------------------------------------------------------------------------------------

bool CSerialiseXML::__bSerialiseStructureStatique(const char* pszNom, const unsigned char* pby,
                                                  const CTypeCommun& clType, int nFlags) {
  // The walker's record of the structure is asked for in both forms. The direct form needs it only
  // as a go-ahead and writes the members in place, while the other puts its number in the href.
  // Without a class or a record nothing is written, and the call succeeds.
  auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
  CSerialiseInstance* pcl = pclClasse != nullptr ? _pclSerialiseStructureStatique(pby, pclClasse) : nullptr;
  if (pcl == nullptr) return true;
  if (bDirect()) return __bSerialiseClasseStructureDirect(pszNom, pby, pclClasse);
  __AjouteTabulation();
  __BaliseREF(pszNom, static_cast<int>(pcl->nGetNumero()), (nFlags & kFLAG_TYPE) != 0 ? 36 : -1);
  return true;
}

bool CSerialiseXML::__bSerialiseStructureDynamique(const char* pszNom, const unsigned char* pby, int nFlags) {
  // Follows the static structure writer, but the memory and class come from the structure object.
  // A null pointer gives an empty element, whose line end the caller adds.
  auto* pclStructure = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pby));
  if (pclStructure == nullptr) {
    __BaliseVideTab(pszNom);
    return true;
  }
  CSerialiseInstance* pcl = _pclSerialiseStructureDynamique(pclStructure);
  if (pcl == nullptr) return true;
  if (bDirect()) {
    return __bSerialiseClasseStructureDirect(pszNom, pclStructure->pbyGetMemoire(), pclStructure->pclGetClasse());
  }
  __AjouteTabulation();
  __BaliseREF(pszNom, static_cast<int>(pcl->nGetNumero()), (nFlags & kFLAG_TYPE) != 0 ? 36 : -1);
  return true;
}

bool CSerialiseXML::__bSerialiseInstanceClasse(const char* pszNom, CInstanceClasse* pclInstance, int nFlags) {
  // An instance that is missing, has no class, or is marked destroyed or in error is written as an
  // empty element, so its members are not read.
  if (pclInstance == nullptr || pclInstance->pclGetClasse() == nullptr ||
      (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0) {
    __BaliseVideTab(pszNom);
    return true;
  }
  CSerialiseInstance* pcl = _pclSerialiseInstance(pclInstance, pclInstance->pclGetClasse(), 0);
  if (pcl == nullptr) return true;
  // The record takes a strong reference to the instance if it has none yet: outside the direct
  // form only the href is written here, and the members come later through
  // _bSerialiseTouteInstance.
  if (!pcl->bDesigne()) pcl->SetInstanceClasse(pclInstance, CManipuleInstance::kREFERENCE_FORTE);
  if (bDirect()) return __bSerialiseClasseStructureDirect(pszNom, pclInstance->pbyGetMembres(), pclInstance->pclGetClasse());
  __AjouteTabulation();
  __BaliseREF(pszNom, static_cast<int>(pcl->nGetNumero()), (nFlags & kFLAG_TYPE) != 0 ? 37 : -1);
  return true;
}

bool CSerialiseXML::__bSerialiseClasseStructureDirect(const char* pszNom, const unsigned char* pby,
                                                      CKLClass* pclClasse) {
  // Writes a structure or instance in place, in two passes over its members: the first adds the
  // attributes to the open start tag, the second writes the other members as child elements. The
  // order is fixed by XML, since attributes cannot follow the ">".
  if (pclClasse == nullptr || pby == nullptr) return false;
  // An instance that reaches itself through its members has no end here.
  if (std::find(m_tabDirectEnCours.begin(), m_tabDirectEnCours.end(), pby) != m_tabDirectEnCours.end()) {
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INTERNE);
    return false;
  }
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  // The list holds only the values still being written. The address comes off again before the
  // result is tested, so a failed pass leaves no entry behind.
  m_tabDirectEnCours.push_back(pby);
  __BaliseDebutTab(pszNom, -1, false);
  bool b = pclClasse->bFonctionSerialise(this, pby, CSerialiseClasse::kMODE_ATTRIBUT_XML);
  if (b) {
    __Ajoute(">");
    __FinLigne();
    b = pclClasse->bFonctionSerialise(this, pby, CSerialiseClasse::kMODE_SANS_ATTRIBUT_XML);
  }
  m_tabDirectEnCours.pop_back();
  if (!b) return false;
  __BaliseFinTab(pszNom);
  // Puts back the class that was current on entry. vbSerialiseMembre looks members up there, so
  // after a nested value the outer one must find its own class again.
  SetClasseCourante(pclCourante);
  return true;
}

bool CSerialiseXML::__vbSerialiseInstance() {
  // The direct form writes the root alone, because nested instances appear inside it. The other
  // form writes each recorded instance as an element of its own, the target of the href
  // attributes.
  return bDirect() ? _bSerialiseInstanceRacine() : _bSerialiseTouteInstance();
}

bool CSerialiseXML::_vbSerialiseInstance(CKLClass* pclClasse, const unsigned char* pby) {
  if (pclClasse == nullptr) return false;
  // One pass takes all the members here. The surrounding tags come from vbAvantSerialiseHeritage
  // and vApresSerialiseClasse, which write nothing in the direct form.
  if (!bDirect()) return pclClasse->bFonctionSerialise(this, pby, CSerialiseClasse::kMODE_TOUS);
  // Without a name from the constructor the root takes the serialisation name of its class, and
  // keeps it for later calls.
  if (m_sNomRacine.empty()) m_sNomRacine = sUTF8(pclClasse->pszGetNomSerialisation());
  if (!__bSerialiseClasseStructureDirect(m_sNomRacine.c_str(), pby, pclClasse)) return false;
  __FinLigne();
  return true;
}

bool CSerialiseXML::vbAvantSerialiseHeritage(CKLClass* pclClasse) {
  if (bDirect()) return true;
  const CInfoSerialisation::EEncodage e =
      m_bNomUTF8 ? CInfoSerialisation::ENCODAGE_UTF8 : CInfoSerialisation::ENCODAGE_1252;
  // Opens the element of one instance, with the id its references point to. The tag stays open so
  // that ctx can be added when the class has a named execution context; the text is escaped like
  // any other value.
  __BaliseDebutIDTab(CInfoSerialisation::s_pszGetNomXML(*pclClasse, e), m_nInstanceCourante, false);
  CContexteExecution* pclContexte = pclClasse->vpclGetContexteExecution();
  const wchar_t* pszContexte = pclContexte != nullptr ? pclContexte->vpszGetNomLogiqueComplet() : nullptr;
  if (pszContexte != nullptr && pszContexte[0] != 0) {
    std::string s;
    if (!__bTexteUTF8(s, pszContexte, std::wcslen(pszContexte))) return false;
    __Ajoute(" ctx=\"" + s + "\"");
  }
  __Ajoute(">");
  __FinLigne();
  return true;
}

bool CSerialiseXML::vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) {
  // Base members are written with no element of their own, among those of the derived class. nMode
  // is handed on so that the attribute pass and the element pass each treat the base like the
  // class itself.
  return pclBase->bSerialiseRec(this, pbyBase, nMode);
}

bool CSerialiseXML::vbAvantSerialiseMembre(CKLClass* pclClasse) { return _bConstruitDescriptionClasse(pclClasse); }

bool CSerialiseXML::vbSerialiseMembre(CKLClass*, int nMembre, const unsigned char* pbyMembre) {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  // The member number is looked up in the description of the current class, so
  // vbAvantSerialiseMembre must have succeeded for that class before. A number without a member
  // there fails.
  const auto* pst = pcl != nullptr ? pcl->m_clMembres.pstGetReel(nMembre) : nullptr;
  if (pst == nullptr || pst->pclReel == nullptr) return false;
  CInfoMembre& clMembre = *pst->pclReel;
  // The attribute mark counts in the direct form only; elsewhere the same member becomes an
  // element.
  if (bDirect() && CSerialiseClasse::s_bAttributXML(&clMembre)) {
    return __bSerialiseAttribut(CInfoSerialisation::s_pszGetNomXML(clMembre, CInfoSerialisation::ENCODAGE_UTF8),
                                pbyMembre, clMembre.clType);
  }
  const CInfoSerialisation::EEncodage e =
      m_bNomUTF8 ? CInfoSerialisation::ENCODAGE_UTF8 : CInfoSerialisation::ENCODAGE_1252;
  return __bSerialiseBalise(CInfoSerialisation::s_pszGetNomXML(clMembre, e), pbyMembre, clMembre.clType, 1,
                            clMembre.clType.nGetSize(), 0);
}

void CSerialiseXML::vApresSerialiseClasse(CKLClass* pclClasse) {
  if (bDirect()) return;
  const CInfoSerialisation::EEncodage e =
      m_bNomUTF8 ? CInfoSerialisation::ENCODAGE_UTF8 : CInfoSerialisation::ENCODAGE_1252;
  // The name is fetched with the same encoding choice as in vbAvantSerialiseHeritage; if the two
  // differed, the end tag would not match the start tag.
  __BaliseFinTab(CInfoSerialisation::s_pszGetNomXML(*pclClasse, e));
  __FinLigne();
}

void CSerialiseXML::vSerialiseComposante(const CSimpleBuffer* pclBuffer) {
  if (pclBuffer == nullptr || pclBuffer->nGetSize() == 0) return;
  // The bytes are added as they are, without escaping, indentation or a change of depth, so the
  // component has to supply finished XML. A null or empty buffer adds nothing.
  __Ajoute(static_cast<const char*>(pclBuffer->pGetData()), static_cast<std::size_t>(pclBuffer->nGetSize()));
}

// ---- The XML document manager of the process ------------------------------------------------------------------------

IGestionnaireXML* CSerialiseXML::s_piGetGestionnaireXML(CXError* pclErreur) {
  // The section covers both the test and the creation, so that two threads cannot each create a
  // manager.
  CSectionGeneraleSiMT section(CMainVM::ms_stSectionCritiqueGenerale);
  if (ms_piGestionnaireXML != nullptr) return ms_piGestionnaireXML;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  // The manager is created at the first request and then shared. Callers get the pointer without a
  // reference of their own and must not release it. A failure leaves it null, so the next call
  // tries again.
  ms_piGestionnaireXML = static_cast<IGestionnaireXML*>(piShop->pGetInterface4(
      IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, 0, false, IGestionnaireXML::kNOM, 0, pclErreur));
  return ms_piGestionnaireXML;
}

void CSerialiseXML::s_Term() {
  IGestionnaireXML* pi = ms_piGestionnaireXML;
  // The shared pointer is cleared before the release, so nothing reached from vRelease can pick up
  // the object while it goes away. Pointers handed out earlier must no longer be used.
  ms_piGestionnaireXML = nullptr;
  if (pi != nullptr) pi->vRelease();
}

}  // namespace vj
