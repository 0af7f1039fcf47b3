// STSousRequetesEnEchec: the guard of a statement's run once its
// conditions' sub-queries have their accesses. When the run fails after
// that (an exception leaving the guard's scope), each sub-query node lets
// its access go: a correlated sub-query's conditions wait for the
// statement's own access, which the failure never made, and would hold both
// statements for good. A run that succeeds leaves the accesses to the
// statement. Armed by setting the statement; at most one statement a guard.
#pragma once

#include <exception>

#include "sql/expressions/COpSousRequete.h"
#include "sql/statements/CCommandeSqlRub.h"

namespace vj {

struct STSousRequetesEnEchec {
  const CCommandeSqlRub* pcl = nullptr;
  const int nExceptions = std::uncaught_exceptions();
  STSousRequetesEnEchec() = default;
  STSousRequetesEnEchec(const STSousRequetesEnEchec&) = delete;
  STSousRequetesEnEchec& operator=(const STSousRequetesEnEchec&) = delete;
  ~STSousRequetesEnEchec() {
    if (pcl == nullptr || std::uncaught_exceptions() <= nExceptions) return;
    for (COpSousRequete* pclOp : pcl->clGetOperateursSousRequete())
      if (pclOp != nullptr) pclOp->LibereAcces();
  }
};

}  // namespace vj
