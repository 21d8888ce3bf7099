// opencv_otsu IN.bmp OUT.bmp: the same job done the way an OpenCV user writes
// it (read, Otsu threshold, write), for the whole-process comparison. Built
// only when OpenCV is installed; nothing of the product links OpenCV.
#include <cstdio>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: opencv_otsu ENTRADA.bmp SALIDA.bmp\n");
    return 2;
  }
  const cv::Mat imagen = cv::imread(argv[1], cv::IMREAD_GRAYSCALE);
  if (imagen.empty()) {
    std::fprintf(stderr, "%s: no se pudo leer\n", argv[1]);
    return 1;
  }
  cv::Mat binaria;
  const double umbral = cv::threshold(imagen, binaria, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  if (!cv::imwrite(argv[2], binaria)) {
    std::fprintf(stderr, "%s: no se pudo escribir\n", argv[2]);
    return 1;
  }
  std::printf("%.0f\n", umbral);
  return 0;
}
