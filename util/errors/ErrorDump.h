// The labels of the error text dump (CXError::StringDump, ErrorDump.cpp):
// message numbers of every library's resources, with the arguments each
// takes. Every library's block holds them (util/errors/messages.txt).
#pragma once

namespace vj {

inline constexpr unsigned int kDUMP_MODULE = 28842;               // module name, version
inline constexpr unsigned int kDUMP_PAS_DE_MODULE = 28843;
inline constexpr unsigned int kDUMP_TITRE_CONTEXTE = 28844;
inline constexpr unsigned int kDUMP_PLACE = 28845;                // caption, object part, line, thread
inline constexpr unsigned int kDUMP_PLACE_SANS_LIGNE = 25770;     // caption, object part, thread
inline constexpr unsigned int kDUMP_FONCTION = 28846;             // function name, syntax
inline constexpr unsigned int kDUMP_NIVEAU_1 = 28847;
inline constexpr unsigned int kDUMP_NIVEAU_2 = 28848;
inline constexpr unsigned int kDUMP_NIVEAU_3 = 28849;             // also 0x40000004, 0x40000008
inline constexpr unsigned int kDUMP_NIVEAU_MOTEUR = 25311;        // 0x10001-0x10006, 0x20001
inline constexpr unsigned int kDUMP_NIVEAU_AUTRE = 28850;         // the level
inline constexpr unsigned int kDUMP_USERCODE = 28851;             // the number
inline constexpr unsigned int kDUMP_USERCODE55 = 28852;           // the number
inline constexpr unsigned int kDUMP_SYSCODE = 28853;              // the code
inline constexpr unsigned int kDUMP_PAS_DE_SYSCODE = 28854;
inline constexpr unsigned int kDUMP_TITRE_SYSMESSAGE = 28855;
inline constexpr unsigned int kDUMP_PAS_DE_SYSMESSAGE = 28856;
inline constexpr unsigned int kDUMP_TITRE_USERMESSAGE = 28857;
inline constexpr unsigned int kDUMP_PAS_DE_USERMESSAGE = 28858;
inline constexpr unsigned int kDUMP_TITRE_DEBUGMESSAGE = 28859;
inline constexpr unsigned int kDUMP_PAS_DE_DEBUGMESSAGE = 28860;
inline constexpr unsigned int kDUMP_TITRE_INFO = 28861;
inline constexpr unsigned int kDUMP_PAS_DE_INFO = 28862;
inline constexpr unsigned int kDUMP_DETAIL = 28863;               // the number
inline constexpr unsigned int kDUMP_PAS_DE_DETAIL = 28864;
inline constexpr unsigned int kDUMP_TITRE_SUBERROR = 28865;       // i, from 1

}  // namespace vj
