/*
 * Flattens a table of form groups into the flat list of creation steps that callers walk. A splash
 * position and an event-processing flag belong to a whole group in the table, and the flattening
 * hands them to the group's last form. The list is built on the first request and shared
 * afterwards, so callers get a reference to one constant object.
 */
#include "manager/core/startup/FormOrder.h"

namespace {

QList<TFormStep> build()
{
    struct Group {
        QStringList names;
        int progress;
        bool processEvents;
    };
    const QList<Group> groups = {
        {{"THlavni", "TFrm_DifferencesPrjDvc", "TFrm_Vonta3_CalibModules", "TDlg_QOX01_CustomWriteRead",
          "TDlg_TODO_Realize", "TDM_ZamborDB", "TDlg_CollectionsDB", "TDlg_CollTodo_Edit", "TDlg_CollMaterial_Edit"},
         6, false},
        {{"TMDI_ProjectInfo", "TMDI_Jadro", "TMDI_Cfg", "TMDI_PLC", "TMDI_GSM", "TMDI_BckData"}, 16, false},
        {{"TMDI_Vonta3Info", "TMDI_Vonta3_Jadro", "TMDI_Vonta3_Cfg", "TMDI_Vonta3_GSM", "TMDI_Vonta3_PLC",
          "TMDI_Vonta3_BckData"},
         22, false},
        {{"TMDI_Mobr3Info", "TMDI_Mobr3_Jadro", "TMDI_Mobr3_Cfg", "TMDI_Mobr3_PLC", "TMDI_Mobr3_BckData"}, 32, false},
        {{"TMDI_QOX01Info", "TMDI_QOX01_Jadro", "TMDI_QOX01_Cfg", "TMDI_QOX01_BckData", "TMDI_ViewFiles",
          "TMDI_ProjectGroupInfo"},
         42, true},
        {{"TFrm_Vonta03_Status", "TFrm_Vonta3_Calib", "TFrm_QOX01_TST", "TFrm_QOX01_ActData", "TFrm_QOX01_Calib",
          "TFrm_QOX01_Status", "TFrm_Vonta3_TST"},
         52, false},
        {{"TDlg_CommConfig", "TDlg_UpdateKernel", "TDlg_Config", "TDlg_EditComment", "TDlg_WritingReadingProject",
          "TDlg_SelectTasksForWriteReadProject", "TDlg_Vonta3_CustomWriteRead"},
         62, false},
        {{"TDlg_QOX01_EditCfg", "TDlg_Todo_Edit", "TDlg_Material_Edit"}, 70, false},
    };
    QList<TFormStep> steps;
    for (const Group &g : groups) {
        for (int i = 0; i < g.names.size(); ++i) {
            // The second group shows the effect: "TMDI_ProjectInfo" to "TMDI_GSM" get 0 and false,
            // "TMDI_BckData" gets 16. A form appended to a group therefore takes over the position
            // from the one before it.
            const bool last = i + 1 == g.names.size();
            steps.append({g.names[i], last ? g.progress : 0, last && g.processEvents});
        }
    }
    return steps;
}

} // namespace

const QList<TFormStep> &ZamborFormOrder()
{
    static const QList<TFormStep> order = build();
    return order;
}
