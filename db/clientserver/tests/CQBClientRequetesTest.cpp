// The numbers of the client's requests: this system's own requests take
// numbers that the server protocol gives to no other request.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "db/clientserver/CListesFichiersCS.h"
#include "db/clientserver/CQBClient.h"

namespace vj {

namespace {

// Requests of the protocol that the client sends or may send one day, among
// them 1012 (cancelling a declaration) and 1241 (deleting a materialised-view
// schedule): numbers 1000 to 1254 that the protocol uses, then 1343.
constexpr u32 kQBCRT_PROTOCOLE[] = {
    1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1016, 1017, 1018,
    1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036,
    1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054,
    1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076,
    1077, 1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1088, 1089, 1091, 1092, 1093, 1094, 1095, 1096, 1097,
    1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115,
    1116, 1117, 1118, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1131, 1132, 1134, 1135, 1136, 1137,
    1138, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1149, 1151, 1152, 1153, 1154, 1155, 1157, 1158, 1159, 1160,
    1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1171, 1172, 1173, 1174, 1175, 1176, 1178, 1179,
    1180, 1182, 1183, 1184, 1185, 1186, 1187, 1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198,
    1199, 1200, 1201, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216, 1222,
    1226, 1227, 1230, 1231, 1232, 1234, 1235, 1236, 1237, 1239, 1240, 1241, 1242, 1243, 1244, 1245, 1246, 1247,
    1248, 1249, 1250, 1251, 1252, 1253, 1254, 1343,
};

// The number at the head of a frame is what tells one request from another, so two requests with
// the same number could not be told apart. The test checks the client's own numbers against the
// protocol's table, then against each other.
TEST(QBClientRequetes, OwnRequestNumbersAreNoneOfTheProtocolsAndAllDistinct) {
  // Only the constants listed here are checked: a new request of this system's own has to be added
  // to the list to be covered.
  const u32 aPropres[] = {CQBClient::kREQUETE_TERMINE, CQBClient::kREQUETE_LOCALE_CREATION,
                          CQBClient::kREQUETE_FERME_CONTEXTE, CQBClient::kREQUETE_ANNULE_ALIAS,
                          CQBClient::kREQUETE_ANNULE_TOUS_ALIAS, CQBClient::kREQUETE_DECLARE_EXTERNE,
                          CQBClient::kREQUETE_DESCRIPTION_EXTERNE,
                          CQBClient::kREQUETE_DESCRIPTION_EXTERNE_SANS_SESSION,
                          CListesFichiersCS::kREQUETE_OUVRE_LISTE, CListesFichiersCS::kREQUETE_FERME_LISTE,
                          CQBClient::kREQUETE_RS_INFO, CQBClient::kREQUETE_RS_DECLENCHE,
                          CQBClient::kREQUETE_RS_SUPPRIME, CQBClient::kREQUETE_RS_SUPPRIME_EX,
                          CQBClient::kREQUETE_PARAMETRE_SAUVE, CQBClient::kREQUETE_PARAMETRE_SUPPRIME,
                          CQBClient::kREQUETE_PARAMETRE_LISTE,
                          CQBClient::kREQUETE_INFO_PERF, CQBClient::kREQUETE_DEBUG,
                          CQBClient::kREQUETE_SUPPRIME_REPERTOIRE,
                          CQBClient::kREQUETE_UPGRADE_FIC, CQBClient::kREQUETE_UPGRADE_FIC_EX};
  for (const u32 n : aPropres) {
    // std::find gives the end of the table when the number is absent, which is the result wanted.
    // The table has gaps, such as 1015 and 1055: a number placed in a gap would pass this check.
    EXPECT_EQ(std::find(std::begin(kQBCRT_PROTOCOLE), std::end(kQBCRT_PROTOCOLE), n), std::end(kQBCRT_PROTOCOLE))
        << n;
    // Each number finds itself once. Two constants with the same value would each count 2, and the
    // message would name that value.
    EXPECT_EQ(std::count(std::begin(aPropres), std::end(aPropres), n), 1) << n;
  }
  // The protocol's own requests the client sends keep their numbers.
  EXPECT_EQ(CQBClient::kREQUETE_LISTE_TABLES, 1063u);
  // These requests belong to the protocol, so they must stay out of aPropres: 1127 is in the table
  // above and would fail the first check of the loop.
  EXPECT_EQ(CQBClient::kREQUETE_LISTE_TABLES_GUID, 1127u);
  EXPECT_EQ(CQBClient::kREQUETE_PARAMETRE_ACCES, 1081u);
  // The values are written as literals because a server knows these requests by number: a changed
  // constant must fail here and not pass unnoticed.
  EXPECT_EQ(CQBClient::kREQUETE_PARAMETRE_CHARGE, 1182u);
}

}  // namespace

}  // namespace vj
