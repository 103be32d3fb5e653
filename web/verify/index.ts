// The verification page: receipt links checked row by row, and the fairness lab.
export { VerifyPage } from "./VerifyPage";
export { receiptView, type ReceiptView } from "./receipt/receiptView";
export {
  runFairnessLab,
  seededWitnesses,
  type FairnessRun,
  type FairnessBin,
  type LabEntry,
} from "./lab/fairnessLab";
export { startLab, type LabHandle, type LabProgress } from "./lab/labClient";
export {
  parseAnnouncement,
  announcementStage,
  checkAnnouncement,
  announcementRequest,
  announcementIdFromLink,
  type Announcement,
  type AnnouncementStage,
} from "./announced/announcement";
export {
  fetchAnnouncement,
  announce,
  revealWitness,
  publishRecord,
  cancelAnnouncement,
  AnnouncementError,
} from "./announced/announcementApi";
