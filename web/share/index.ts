// Share links: local links carrying the item, short links on the backend, the shared and
// embedded views, the owner's link manager and the share dialog.
export {
  MAX_SHARE_URL_LENGTH,
  buildSharePayload,
  classifyShareUrl,
  decodeSharePayload,
  encodeSharePayload,
  getSharedPayloadFromLocation,
  localShareExceedsLimit,
  makeShareUrl,
  makeShortShareUrl,
  type SharePayload,
  type ShareType,
} from "./payload";
export {
  NOT_CONFIGURED as SHARING_NOT_CONFIGURED,
  createShareLink,
  deleteShareLink,
  getShareById,
  linkStatus,
  listShareLinks,
  setShareLinkPassword,
  updateShareLink,
  type ShareLinkRow,
} from "./links";
export { ShareButton, requestShareDialog } from "./ShareButton";
export {
  LOCAL_LINK_EXPLANATION,
  SHARE_CONTROLLER_ID,
  SHARE_LIST_LIMIT,
  SHORT_LINK_EXPLANATION,
  createShareController,
  shareLinkAlias,
  type CreatedShare,
  type ShareLinkSummary,
  type ShareLinksController,
  type ShareOutcome,
  type ShareRefusal,
  type Shareability,
} from "./controller";
/** The shared, embedded and manager pages, one chunk loaded when such a page is opened. */
export const loadSharePages = () => import("./pages");
