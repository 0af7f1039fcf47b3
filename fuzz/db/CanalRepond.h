// A client's receiving side for the server-call fuzz targets: always open,
// sending nothing, it counts the answers to calls and keeps the last status.
#pragma once

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/TrameClientServeur.h"

namespace vj::fuzz {

class CCanalRepond final : public CQBClient {
 public:
  bool vbEstOuvert() const override { return true; }
  bool vbEnvoieRequete(u32, const CVJBuffer&) override { return false; }
  void vRepondAppel(const trame::STEntete&, u8 byStatus, const CVJBuffer&) override {
    ++m_nReponses;
    m_byStatus = byStatus;
  }
  int m_nReponses = 0;
  u8 m_byStatus = 0;
};

}  // namespace vj::fuzz
