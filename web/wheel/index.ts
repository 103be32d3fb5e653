export { WheelStudio } from "./WheelStudio";
