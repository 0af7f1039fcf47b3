// The engine's own replication configuration: its client/server form, its
// table list as one block, and the common part of the replication forms.
#include "db/clientserver/CRSConfig.h"

#include <cstring>
#include <new>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

// Tests what remains before reading, so a buffer cut short gives false.
bool RSI_bLit8(CVJBuffer* pcl, u8* pby) { return pcl->dwGetReste() >= 1 && pcl->Get(pby, 1); }

bool RSI_bLit32(CVJBuffer* pcl, u32* pn) {
  // Low byte first, whatever the machine's own order: 02 01 00 00 reads as 258.
  u8 tab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(tab, 4)) return false;
  *pn = static_cast<u32>(tab[0]) | static_cast<u32>(tab[1]) << 8 | static_cast<u32>(tab[2]) << 16 |
        static_cast<u32>(tab[3]) << 24;
  return true;
}

u32 RSI_n32(const unsigned char* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

}  // namespace

// Writes the marker, then the fields in the order s_bDeserializeCommun reads them; the two must
// change together.
void CRSConfig::s_SerializeCommun(const IFoncSupported* piPair, CVJBuffer* pcl, u32 nIdentifiant,
                                  const std::wstring& sServeur, const std::wstring& sDescription, u32 nRegle,
                                  const std::wstring& sProcedure, bool bBidirectionnelle,
                                  CPlanification* pclPlanification) {
  *pcl << kMARQUE_CS << nIdentifiant;
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sServeur.c_str());
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sDescription.c_str());
  *pcl << nRegle;
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sProcedure.c_str());
  *pcl << static_cast<u8>(bBidirectionnelle ? 1 : 0);
  // Without a schedule a default one is written, so the block keeps the same sequence of fields
  // and what follows it can still be found.
  if (pclPlanification != nullptr)
    pclPlanification->Serialize(piPair, pcl);
  else
    CPlanification().Serialize(piPair, pcl);
}

// Starts at the identifier: the marker that s_SerializeCommun writes first must already have been
// read by the caller. On false, some outputs may already have been set. A null schedule also gives
// false, since its bytes could not be passed over.
bool CRSConfig::s_bDeserializeCommun(const IFoncSupported* piPair, CVJBuffer* pcl, u32* pnIdentifiant,
                                     std::wstring* psServeur, std::wstring* psDescription, u32* pnRegle,
                                     std::wstring* psProcedure, bool* pbBidirectionnelle,
                                     CPlanification* pclPlanification) {
  u8 by = 0;
  if (!RSI_bLit32(pcl, pnIdentifiant) || !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, psServeur) ||
      !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, psDescription) || !RSI_bLit32(pcl, pnRegle) ||
      !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, psProcedure) || !RSI_bLit8(pcl, &by))
    return false;
  *pbBidirectionnelle = (by & 1) != 0;
  return pclPlanification != nullptr && pclPlanification->Deserialize(piPair, pcl);
}

// After the common part come the password flag, the password's length and bytes, the table count
// and names, then the server value. An empty password is sent as a length of 0 with no bytes.
void CRSConfig::SerializeCS(const IFoncSupported* piPair, CVJBuffer* pcl) {
  s_SerializeCommun(piPair, pcl, nIdentifiant, sServeur, sDescription, nResolutionConflitModification,
                    sProcedureResolutionConflitModification, bBidirectionnelle, m_clPlanification.pclFaite());
  *pcl << byPasswordChange << static_cast<u32>(clPassword.nGetTaille());
  if (clPassword.nGetTaille() > 0) pcl->Set(clPassword.pbyGet(), static_cast<unsigned long>(clPassword.nGetTaille()));
  *pcl << static_cast<u32>(tabTables.size());
  for (const std::wstring& s : tabTables) CSerialiseClientServeur::SetSimpleString(piPair, pcl, s.c_str());
  // The value is sent only to a peer that announces this function; DeserializeCS makes the same
  // test, and both must agree or the reader loses its place.
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_VALEUR_SERVEUR)) *pcl << nValeurServeur;
}

bool CRSConfig::DeserializeCS(const IFoncSupported* piPair, CVJBuffer* pcl) {
  // Fetched before anything is read, because the common part ends with the schedule and needs
  // somewhere to put it.
  CPlanification* pclPlanification = m_clPlanification.pclFaite();
  if (pclPlanification == nullptr) throw std::bad_alloc();
  if (!s_bDeserializeCommun(piPair, pcl, &nIdentifiant, &sServeur, &sDescription, &nResolutionConflitModification,
                            &sProcedureResolutionConflitModification, &bBidirectionnelle, pclPlanification))
    return false;
  // The length is checked against the bytes left before memory is taken for it, and against
  // 0x7FFFFFFF because CKLBIN takes its size as an int.
  u32 n = 0;
  if (!RSI_bLit8(pcl, &byPasswordChange) || !RSI_bLit32(pcl, &n) || n > pcl->dwGetReste() || n > 0x7FFFFFFFu)
    return false;
  std::vector<unsigned char> tab(n);
  if (n > 0 && !pcl->Get(tab.data(), n)) return false;
  clPassword = n > 0 ? CKLBIN(tab.data(), static_cast<int>(n)) : CKLBIN();
  // Each name takes at least its terminator; the names grow as they are
  // read (a name's string is far larger than its least form).
  if (!RSI_bLit32(pcl, &n) || n > pcl->dwGetReste()) return false;
  // Read into a separate list, so a name that does not read leaves tabTables untouched, though the
  // fields before it have already changed.
  std::vector<std::wstring> tabLues;
  for (u32 i = 0; i < n; ++i) {
    std::wstring s;
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s)) return false;
    tabLues.push_back(std::move(s));
  }
  tabTables = std::move(tabLues);
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_VALEUR_SERVEUR)) {
    u8 tab8[8];
    if (pcl->dwGetReste() < 8 || !pcl->Get(tab8, 8)) return false;
    u64 nValeur = 0;
    // Starts from the last byte because the lowest comes first: 01 02 followed by six zeros gives
    // 0x0201, or 513.
    for (int i = 7; i >= 0; --i) nValeur = nValeur << 8 | tab8[i];
    nValeurServeur = nValeur;
  }
  return true;
}

// Copies field by field, so a field added to the class must be added here too. The early return
// makes copying an object onto itself do nothing.
void CRSConfig::Copy(const CRSConfig& cl) {
  if (&cl == this) return;
  sServeur = cl.sServeur;
  sProcedureResolutionConflitModification = cl.sProcedureResolutionConflitModification;
  sDescription = cl.sDescription;
  nResolutionConflitModification = cl.nResolutionConflitModification;
  nIdentifiant = cl.nIdentifiant;
  bBidirectionnelle = cl.bBidirectionnelle;
  byPasswordChange = cl.byPasswordChange;
  clPassword = cl.clPassword;
  tabTables = cl.tabTables;
  nValeurServeur = cl.nValeurServeur;
  m_clPlanification.Copie(nullptr, nullptr, cl.m_clPlanification);
}

// The block is a 32-bit count, low byte first, then each name in UTF-8 with a zero after it. The
// names "AB" and "C" give 02 00 00 00 41 42 00 43 00, nine bytes; an empty list gives four zeros.
CKLBIN CRSConfig::clGetTableList() const {
  std::vector<unsigned char> tab(4);
  const u32 n = static_cast<u32>(tabTables.size());
  for (int i = 0; i < 4; ++i) tab[static_cast<std::size_t>(i)] = static_cast<unsigned char>(n >> (8 * i));
  for (const std::wstring& s : tabTables) {
    std::vector<char> tabNom(UTF8ByteLen(s.c_str()) + 1);
    WideToUTF8(tabNom.data(), static_cast<unsigned long>(tabNom.size()), s.c_str());
    // Measured up to the first zero, so the terminator and any spare room stay out; the separator
    // is added once below.
    const std::size_t nOctets = std::strlen(tabNom.data());
    tab.insert(tab.end(), tabNom.begin(), tabNom.begin() + static_cast<std::ptrdiff_t>(nOctets));
    tab.push_back(0);
  }
  return CKLBIN(tab.data(), static_cast<int>(tab.size()));
}

// Reads the block clGetTableList makes. A block under 4 bytes, or a count larger than the bytes
// after it, leaves the current list as it was.
void CRSConfig::SetTableListFromBuffer(const CKLBIN& cl) {
  const int nTaille = cl.nGetTaille();
  if (nTaille < 4) return;
  const unsigned char* p = cl.pbyGet();
  const u32 n = RSI_n32(p);
  const unsigned char* pFin = p + nTaille;
  p += 4;
  // Each name takes at least its terminator: a count beyond the bytes
  // cannot be honoured and is not reserved for.
  if (n > static_cast<u32>(pFin - p)) return;
  // All n entries exist from the start: if the bytes run out early, the remaining names stay empty
  // and the list still has n entries.
  std::vector<std::wstring> tab(n);
  for (std::wstring& s : tab) {
    if (p >= pFin) break;
    const unsigned char* pZero = static_cast<const unsigned char*>(std::memchr(p, 0, static_cast<std::size_t>(pFin - p)));
    // A last name without its zero runs to the end of the block.
    const unsigned char* pFinNom = pZero != nullptr ? pZero : pFin;
    const char* pc = reinterpret_cast<const char*>(p);
    // Decoding is bounded by this name's own bytes, so a cut UTF-8 sequence is not given the bytes
    // of the next name.
    unsigned long nReste = static_cast<unsigned long>(pFinNom - p);
    while (nReste > 0) s.push_back(UTF8_GetNext(&pc, &nReste));
    p = pZero != nullptr ? pZero + 1 : pFin;
  }
  // Replaces the list only after the whole block has been gone through.
  tabTables = std::move(tab);
}

// Returns the number of names in the list, not the number changed: "A" and an empty name become
// "A" and "*", and the result is 2.
int CRSConfig::EmptyFileToStar() {
  for (std::wstring& s : tabTables)
    if (s.empty()) s = L"*";
  return static_cast<int>(tabTables.size());
}

}  // namespace vj
