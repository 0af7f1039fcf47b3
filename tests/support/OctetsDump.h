// COctetsDump: the bytes of a debugger-dump record, built piece by piece
// (texts and values in the dump buffer's own forms, sections with their
// lengths), for tests that compare a dump with what it should hold.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/Octets.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj::test {

class COctetsDump {
 public:
  COctetsDump& U32(u32 n) { return Ajoute(&n, 4); }
  COctetsDump& Texte(const wchar_t* psz) {
    CDumpBuffer cl(nullptr);
    cl.SetString(psz);
    return Ajoute(cl.pGetBuffer(), cl.dwGetSize());
  }
  COctetsDump& Entier(i32 n) {
    CAny clValeur;
    clValeur.__SetType(8);
    clValeur.pclGetKind()->SetValue(&n);
    clValeur.SetFlags(0);
    CDumpBuffer cl(nullptr);
    cl.SauveCAny(clValeur);
    return Ajoute(cl.pGetBuffer(), cl.dwGetSize());
  }
  // A section: its length, then the bytes.
  COctetsDump& Section(const COctetsDump& cl = COctetsDump()) {
    U32(static_cast<u32>(cl.m_tab.size()));
    return Ajoute(cl.m_tab.data(), cl.m_tab.size());
  }
  // The bytes of another, as they stand.
  COctetsDump& Suite(const COctetsDump& cl) { return Ajoute(cl.m_tab.data(), cl.m_tab.size()); }
  std::string sHex() const { return test::Hex(m_tab.data(), m_tab.size()); }

 private:
  COctetsDump& Ajoute(const void* p, std::size_t n) {
    const auto* pby = static_cast<const unsigned char*>(p);
    m_tab.insert(m_tab.end(), pby, pby + n);
    return *this;
  }
  std::vector<unsigned char> m_tab;
};

}  // namespace vj::test
