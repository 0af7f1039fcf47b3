// FakeFoncSupported: the peer of a client/server exchange, until the
// connections exist: it supports every capability but those it is told to
// refuse, and has a fixed computer name.
#pragma once

#include <set>

#include "db/clientserver/IFoncSupported.h"

namespace vj::test {

class FakeFoncSupported : public IFoncSupported {
 public:
  FakeFoncSupported() = default;
  FakeFoncSupported(std::initializer_list<int> tabRefusees) : m_tabRefusees(tabRefusees) {}
  bool bIsFoncSupported(int n) const override { return m_tabRefusees.count(n) == 0; }
  const wchar_t* vpszGetPeerComputerName() const override { return L"PEER01"; }
  void Refuse(int n) { m_tabRefusees.insert(n); }

 private:
  std::set<int> m_tabRefusees;
};

}  // namespace vj::test
