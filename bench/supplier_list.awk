#!/usr/bin/awk -f
# A supplier list as accounting software exports it: ten columns under a
# Japanese header, every text field quoted, CR LF line ends, Japanese names
# and addresses of many shapes, a comma inside a quoted address, a quoted
# note that sometimes runs over two lines (a line break typed in a cell) or
# holds a doubled quote, the corporate number in the third column.
# Usage: awk -v rows=N -f supplier_list.awk >suppliers.csv
BEGIN {
  if (rows == "") rows = 1000000
  n = split("株式会社,有限会社,合同会社,一般社団法人,株式会社,株式会社", kinds, ",")
  w = split("山田,佐藤,鈴木,高橋,田中,伊藤,渡辺,中村,小林,加藤,吉田,山本,ミライ,テクノ,さくら,ひかり,アオバ,東洋,日本,大和", words, ",")
  t = split("商事,製作所,工業,物産,建設,電機,システムズ,フーズ,ホールディングス,運輸", trades, ",")
  p = split("東京都,大阪府,北海道,福岡県,愛知県,神奈川県,京都府,宮城県", prefectures, ",")
  s = split("千代田区丸の内１－１－１,北区梅田２丁目３番４号,中央区北一条西４丁目,博多区博多駅前３－２－１,名古屋市中区栄５－６,横浜市西区みなとみらい２,下京区烏丸通七条下る,仙台市青葉区中央１", streets, ",")
  k = split("ヤマダショウジ,サトウセイサクショ,スズキコウギョウ,タカハシブッサン,タナカケンセツ", kanas, ",")
  m = split("担当：営業部,月末締め翌月末払い,振込手数料先方負担,,請求書は郵送,", memos, ",")
  CRLF = "\r\n"
  printf "取引先コード,取引先名,法人番号,フリガナ,郵便番号,住所,電話番号,担当者,登録日,備考%s", CRLF
  for (i = 0; i < rows; i++) {
    base = sprintf("%012d", (i * 7919 + 104729) % 1000000000000)
    sum = 0
    for (d = 1; d <= 12; d++) sum += substr(base, d, 1) * (d % 2 ? 2 : 1)
    kind = kinds[i % n + 1]
    name = words[int(i / 7) % w + 1] words[int(i / 3) % w + 1] trades[i % t + 1]
    name = (i % 2 ? kind name : name kind)
    if (i % 97 == 0) name = kind "\"\"" words[i % w + 1] "\"\""  # a name in quotes
    address = prefectures[i % p + 1] streets[i % s + 1]
    if (i % 5 == 0) address = address ", " (i % 9 + 1) "階"  # a building's floor after a comma
    memo = memos[i % m + 1]
    if (i % 11 == 0) memo = memo "\n" "2024年" (i % 12 + 1) "月より新住所"  # two lines in one cell
    printf "\"S%06d\",\"%s\",\"%d%s\",\"%s\",\"%03d-%04d\",\"%s\",\"0%d-%04d-%04d\",\"%s\",\"2024/%02d/%02d\",\"%s\"%s",
      i, name, 9 - sum % 9, base, kanas[i % k + 1], i % 1000, i % 10000, address, i % 9 + 1, i % 10000, (i * 7) % 10000,
      words[i % w + 1] "様", i % 12 + 1, i % 28 + 1, memo, CRLF
  }
}
