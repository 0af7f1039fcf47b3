// The SQL library's user errors (gstErrorDef28), reached through its module
// information, and the names its code raises them by.
#pragma once

#include <cstddef>

#include "util/errors/UserErrors.h"

namespace vj {

inline constexpr std::size_t kNB_ERRORDEF28 = 26;
extern const STErrorDef gstErrorDef28[kNB_ERRORDEF28];

// The user errors of module 28 (their arguments in brackets).
enum eERREUR_SQL : unsigned int {
  ERRSQL_MESSAGE = 56000001,             // (text) an error whose text a manager recorded
  ERRSQL_SAUVE_ENDOMMAGE = 28000001,     // (name) damaged saved SQL code
  ERRSQL_INTERNE = 28000002,             // (text) internal error of the SQL engine
  ERRSQL_VERSION_SAUVE = 28000004,       // (name) saved SQL code of an unknown version
  ERRSQL_SOUS_REQUETE = 28000006,        // a sub-query that gives no single value
  ERRSQL_SELECTION = 28000008,           // a selection the optimiser cannot build
  ERRSQL_SELECTION_REGLES = 28000010,    // a selection of the rule-based optimiser
  ERRSQL_FONCTION = 28000011,            // (name) a function called from SQL failed
  ERRSQL_UNICODE = 28000012,             // a Unicode comparison failed
  ERRSQL_DATE = 28000013,                // (text) a date function failed
  ERRSQL_JOINTURE_EXTERNE = 28000014,    // an outer-join option that cannot be served
  ERRSQL_NON_SUPPORTE = 28000015,        // a statement not supported where it is placed
  ERRSQL_CREATE_TABLE = 28000016,        // (table) CREATE TABLE of a table that exists
  ERRSQL_CREATE_INDEX_COLONNE = 28000017,  // (column) an index of CREATE TABLE on no column
  ERRSQL_PLANIFICATION = 28000018,       // the cost-based planner found no plan
  ERRSQL_AVERT_FONCTION = 84000001,      // warning: a language function called from SQL
  ERRSQL_AVERT_EXPRESSION = 84000002,    // warning: an expression check
  ERRSQL_REGEXP = 28000019,              // a regular expression failed
  ERRSQL_REQUETE = 56000002,             // (text) a query the manager cannot run
  ERRSQL_PAGE_CODE = 28000020,           // a code-page conversion failed
};

}  // namespace vj
