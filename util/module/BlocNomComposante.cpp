#include "util/module/BlocNomComposante.h"

#include <cstring>
#include <new>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The key of name blocks, built at run time from its seed.
void ConstruitCle(CVJBuffer::Cle& cle) {
  std::uint8_t by = 0x6B;
  for (std::size_t i = 0; i < sizeof(cle); ++i) {
    by = static_cast<std::uint8_t>(by * 29 + 0x3D + i);
    cle[i] = by;
  }
}

std::uint32_t nLit32(const std::uint8_t* p) {
  std::uint32_t n;
  std::memcpy(&n, p, 4);
  return n;
}

void Ecrit32(std::vector<std::uint8_t>& tab, std::uint32_t n) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&n);
  tab.insert(tab.end(), p, p + 4);
}

bool bMarque(std::uint32_t n, std::uint32_t a, std::uint32_t b) { return n == a || n == b; }

}  // namespace

std::vector<std::uint8_t> CBlocNomComposante::s_Ecrit(const std::vector<Noms>& tabNoms) {
  std::vector<std::uint8_t> tabContenu;
  Ecrit32(tabContenu, static_cast<std::uint32_t>(tabNoms.size()));
  const std::size_t nOffsets = tabContenu.size();
  tabContenu.resize(nOffsets + 4 * tabNoms.size());
  for (std::size_t k = 0; k < tabNoms.size(); ++k) {
    const auto nOffset = static_cast<std::uint32_t>(tabContenu.size());
    std::memcpy(&tabContenu[nOffsets + 4 * k], &nOffset, 4);
    for (const std::string& s : tabNoms[k]) {
      const auto n = static_cast<std::uint16_t>(std::min(s.size(), kNOM_OCTETS_MAX));
      tabContenu.push_back(static_cast<std::uint8_t>(n & 0xFF));
      tabContenu.push_back(static_cast<std::uint8_t>(n >> 8));
      tabContenu.insert(tabContenu.end(), s.begin(), s.begin() + n);
    }
  }
  CVJBuffer::Cle cle;
  ConstruitCle(cle);
  CVJBuffer clBuffer(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, &cle);
  clBuffer.Set(tabContenu.data(), static_cast<unsigned long>(tabContenu.size()));
  clBuffer.__CodeBuffer();
  std::vector<std::uint8_t> tabCode(clBuffer.pGetBuffer(), clBuffer.pGetBuffer() + clBuffer.dwGetSize());
  // Chained: each stored byte is the coded one XOR the stored one before.
  for (std::size_t i = 1; i < tabCode.size(); ++i) tabCode[i] = static_cast<std::uint8_t>(tabCode[i] ^ tabCode[i - 1]);
  std::vector<std::uint8_t> tab;
  Ecrit32(tab, kMARQUE_DEBUT_1);
  Ecrit32(tab, kMARQUE_DEBUT_2);
  Ecrit32(tab, static_cast<std::uint32_t>(tabCode.size()));
  tab.insert(tab.end(), tabCode.begin(), tabCode.end());
  Ecrit32(tab, kMARQUE_FIN_1);
  Ecrit32(tab, kMARQUE_FIN_2);
  return tab;
}

std::size_t CBlocNomComposante::s_nTailleBloc(const void* p) {
  if (p == nullptr) return 0;
  const auto* pby = static_cast<const std::uint8_t*>(p);
  if (!bMarque(nLit32(pby), kMARQUE_DEBUT_1, kMARQUE_DEBUT_1_BIS) ||
      !bMarque(nLit32(pby + 4), kMARQUE_DEBUT_2, kMARQUE_DEBUT_2_BIS)) {
    return 0;
  }
  const std::uint32_t n = nLit32(pby + 8);
  return n <= kTAILLE_MAX ? kTAILLE_ENTETE + n + kTAILLE_FIN : 0;
}

bool CBlocNomComposante::bPrepare(const void* pBloc, std::size_t nTaille) {
  m_tabContenu.clear();
  m_nElements = 0;
  if (pBloc == nullptr || nTaille < kTAILLE_ENTETE + kTAILLE_FIN) return false;
  const auto* pby = static_cast<const std::uint8_t*>(pBloc);
  if (!bMarque(nLit32(pby), kMARQUE_DEBUT_1, kMARQUE_DEBUT_1_BIS) ||
      !bMarque(nLit32(pby + 4), kMARQUE_DEBUT_2, kMARQUE_DEBUT_2_BIS)) {
    return false;
  }
  const std::uint32_t nCode = nLit32(pby + 8);
  if (nCode > kTAILLE_MAX || nCode > nTaille - kTAILLE_ENTETE - kTAILLE_FIN) return false;
  const std::uint8_t* pbyFin = pby + kTAILLE_ENTETE + nCode;
  if (!bMarque(nLit32(pbyFin), kMARQUE_FIN_1, kMARQUE_FIN_1_BIS) ||
      !bMarque(nLit32(pbyFin + 4), kMARQUE_FIN_2, kMARQUE_FIN_2_BIS)) {
    return false;
  }
  std::vector<std::uint8_t> tabCode(pby + kTAILLE_ENTETE, pbyFin);
  for (std::size_t i = tabCode.size(); i-- > 1;) tabCode[i] = static_cast<std::uint8_t>(tabCode[i] ^ tabCode[i - 1]);
  std::vector<std::uint8_t> tabContenu;
  try {
    CVJBuffer::Cle cle;
    ConstruitCle(cle);
    CVJBuffer clBuffer(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, &cle);
    clBuffer.SetCodedData(tabCode.data(), static_cast<unsigned long>(tabCode.size()));
    if (clBuffer.bIsCoded() && !clBuffer.__UncodeBuffer()) return false;
    if (clBuffer.dwGetSize() > 0) {
      tabContenu.assign(clBuffer.pGetBuffer(), clBuffer.pGetBuffer() + clBuffer.dwGetSize());
    }
  } catch (const CXError&) {
    return false;  // a coded part that does not decode: no names
  }
  if (tabContenu.size() < 4) return false;
  const std::uint32_t nElements = nLit32(tabContenu.data());
  if (nElements > kNB_ELEMENTS_MAX || nElements > (tabContenu.size() - 4) / 4) return false;
  m_tabContenu = std::move(tabContenu);
  m_nElements = nElements;
  return true;
}

bool CBlocNomComposante::bGetNoms(std::uint32_t nNumero, Noms& tabNoms) const {
  if (nNumero == 0 || nNumero > m_nElements) return false;
  const std::size_t nOffset = nLit32(&m_tabContenu[4 + 4 * std::size_t{nNumero - 1}]);
  std::size_t n = nOffset;
  Noms tab;
  for (std::string& s : tab) {
    if (n > m_tabContenu.size() || m_tabContenu.size() - n < 2) return false;
    const std::size_t nLongueur = m_tabContenu[n] | std::size_t{m_tabContenu[n + 1]} << 8;
    n += 2;
    if (nLongueur > kNOM_OCTETS_MAX || nLongueur > m_tabContenu.size() - n) return false;
    s.assign(reinterpret_cast<const char*>(&m_tabContenu[n]), nLongueur);
    n += nLongueur;
  }
  tabNoms = std::move(tab);
  return true;
}

}  // namespace vj
